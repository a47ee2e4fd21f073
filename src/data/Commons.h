#pragma once
// Small services shared by many screens: the two record writers, the language lookup, the
// epoch-millisecond clock, the player-name rule, picture lookups, the avatar file, a stable sort
// and the requests to the game server.

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/UserData.h"

class QImage;

// Sort direction of Commons::Sort.
enum class Dir { ASCENDING = 0, DECENDING = 1 };

// A finished server request as the completion callback sees it.
struct ServerReply {
    bool transportError = false;  // no HTTP answer at all (refused, unreachable, aborted)
    int httpStatus = 0;
    std::string errorText;  // transport or HTTP error, for the log
    std::string body;
};

class Commons {
public:
    // Markers returned by the language lookup.
    static constexpr const char* kMissingKey = "..key..";
    static constexpr const char* kEmptyContent = "..content..";

    // Serialise StaticData::userData / gameSetting whole, store and flush. No-ops (logged) while
    // the record is not loaded.
    static void SaveUserData();
    static void SaveGameSetting();

    // Text of a key in the current language, or one of the two markers.
    static std::string GetStringLanguage(std::string_view keyLanguage);
    static bool IsShowDefaultLanguage(std::string_view str);
    // "VN" gives Vietnamese, every other code English.
    static UserData::SystemLanguage GetLanguage(std::string_view str);

    // Milliseconds since 1970-01-01 UTC, from the platform clock.
    static double TotalMilisecondUtcNow();

    // 4 to 12 characters, ASCII letters and digits only.
    static bool IsValidateDisplayName(std::string_view name);

    // Resource paths of skin pictures, looked up in the skin catalogue by ID; empty when the ID
    // is unknown.
    static std::string GetSpriteSkinBoard(int idBoard);
    static std::string GetSpriteSkinBackground(int idBg);
    // Resource path of a piece picture: Skin/Chess/<style>/<W|B><name>. type is a PieceType
    // (PAWN 0, BISHOP 1, KNIGHT 2, ROCK 3, QUEEN 4, KING 5), color a PieceColor (WHITE 0,
    // BLACK 1).
    static std::string GetPieceSprite(int type, int style, int color);

    // The avatar file: "MyAvatar" (preferred) or "MyAvatar.png" under <data>/IamgesAvatar.
    static std::string AvatarFolder();
    static std::string AvatarFilePath();  // where the profile screen writes the picture
    // PNG bytes of the avatar to show, or nothing when neither file exists or it is unreadable.
    static std::optional<std::string> LoadAvatarBytes();
    // The avatar decoded (at its own size), or nothing when there is no readable picture; the
    // caller then keeps its default picture.
    static std::optional<QImage> LoadAvatar();
    // Writes the picture bytes safely (Device::WriteFile), creating the folder on first use.
    static bool SaveAvatarBytes(std::string_view pngBytes);

    // Stable sort by an integer key; the list is replaced by the sorted copy.
    template <class T, class Key>
    static void Sort(std::vector<T>& list, Key sorter, Dir direction) {
        std::vector<T> sorted = list;
        if (direction == Dir::ASCENDING)
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&](const T& a, const T& b) { return sorter(a) < sorter(b); });
        else
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&](const T& a, const T& b) { return sorter(a) > sorter(b); });
        list = std::move(sorted);
    }

    // POST to Configs::BASE_URL + path as a URL-encoded form, with "Accept: application/json"
    // and "Authorization: Bearer <secretKey>". The callback runs once, on the thread that owns
    // the Qt event loop, when the request ends either way. With no server address configured
    // nothing is sent and the callback is not called. The token is never logged or stored; one
    // holding a line end is refused (nothing sent, the callback hears a transport error).
    // Redirects are followed only to the same origin.
    using PostCallback = std::function<void(const ServerReply&)>;
    static void PostData(std::string_view path,
                         const std::vector<std::pair<std::string, std::string>>& formData,
                         std::string_view secretKey, PostCallback callback);

    // The online-time report, run each time a match screen starts.
    static void CounterOnlineTime();
};
