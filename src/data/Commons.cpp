/*
 * Gathers helpers the program shares: saving user data and settings, looking up texts, building
 * picture paths, keeping the avatar file and posting forms to the game server. They work on the
 * records in StaticData and leave storage to DataStore, so the settings and language table must be
 * loaded before they are used here. Skin paths come from a catalogue parsed once. A sent post
 * returns at once and delivers its reply through a callback from the Qt event loop; the
 * online-time counter reports through the same route.
 */
#include "data/Commons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include "data/Configs.h"
#include "data/DataStore.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/TreeDocument.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/image/Pictures.h"

using Platform::Log;

void Commons::SaveUserData() {
    // When the record cannot be written, the store is not saved either.
    if (!DataStore::WriteUserData()) return;
    DataStore::Save();
}

void Commons::SaveGameSetting() {
    if (!StaticData::gameSetting) {
        Log::Warning("SaveGameSetting: the settings record is not loaded");
        return;
    }
    DataStore::SetString(Params::DATABASE_SETTING,
                         GameSetting::Serialize(*StaticData::gameSetting));
    DataStore::Save();
}

// Separates two failures: kMissingKey when the table, the key or any usable language is absent,
// and kEmptyContent when the chosen entry exists but is blank. With Vietnamese selected, an entry
// holding only English text returns the English, while one whose Vietnamese text is "" returns
// kEmptyContent without trying English.
std::string Commons::GetStringLanguage(std::string_view keyLanguage) {
    const DataJson::Json& table = StaticData::dataLanguage;
    if (!table.is_object()) return kMissingKey;
    auto data = table.find("data");
    if (data == table.end() || !data->is_object()) return kMissingKey;
    auto entry = data->find(keyLanguage);
    if (entry == data->end()) return kMissingKey;

    std::string code = StaticData::gameSetting ? StaticData::gameSetting->data.language
                                               : std::string(Params::SETTING_LANGUAGE_EN);
    std::string text = TreeDocument::GetString(*entry, code);
    // An entry without the current language falls back to English; without that as well the
    // label keeps its designed text.
    if (text.empty() && entry->is_object() && !entry->contains(code)) {
        if (!entry->contains(Params::SETTING_LANGUAGE_EN)) return kMissingKey;
        text = TreeDocument::GetString(*entry, Params::SETTING_LANGUAGE_EN);
    }
    if (text.empty()) return kEmptyContent;
    return text;
}

bool Commons::IsShowDefaultLanguage(std::string_view str) {
    // Matches both placeholders GetStringLanguage can return, so a caller can tell them from real
    // text.
    return str == kEmptyContent || str == kMissingKey;
}

UserData::SystemLanguage Commons::GetLanguage(std::string_view str) {
    return str == Params::SETTING_LANGUAGE_VN ? UserData::Vietnamese : UserData::English;
}

double Commons::TotalMilisecondUtcNow() {
    return static_cast<double>(Platform::Clock::Instance().utcNowMilliseconds());
}

bool Commons::IsValidateDisplayName(std::string_view name) {
    // Counts bytes, which equal characters here because the loop accepts ASCII letters and digits
    // only. "abc" is too short, and an accented letter fails on its first UTF-8 byte.
    if (name.size() < 4 || name.size() > 12) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

namespace {

// The skin catalogue as shipped; IDs are positions, so it names the picture of any ID.
const DataJson::Json& SkinCatalogue() {
    // Parsed on the first call and kept for the whole run. A failed load is kept too, as an empty
    // object, so the error is logged once and the file is not tried again.
    static const DataJson::Json catalogue = [] {
        DataJson::Json tree = DataJson::ParseTree(DataStore::ResourceText("Skin.json"));
        if (!tree.is_object()) {
            Log::Error("Skin.json is missing or unreadable: no skin pictures");
            return DataJson::Json::object();
        }
        return tree;
    }();
    return catalogue;
}

std::string SkinPicture(const char* arrayName, int id) {
    const DataJson::Json& items = TreeDocument::GetArray(SkinCatalogue(), arrayName);
    // The negative test comes first because the cast would turn -1 into a huge index. With three
    // items, IDs 0 to 2 are valid and 3 yields an empty path.
    if (id < 0 || static_cast<std::size_t>(id) >= items.size()) {
        Log::Warning(Log::Cat("No ", arrayName, " skin with ID ", id));
        return {};
    }
    // The in-game picture is preferred; an item without one uses its general path.
    std::string path = TreeDocument::GetString(items[id], "pathGameplay");
    return path.empty() ? TreeDocument::GetString(items[id], "path") : path;
}

}  // namespace

std::string Commons::GetSpriteSkinBoard(int idBoard) {
    return SkinPicture(TreeDocument::kBoards, idBoard);
}

std::string Commons::GetSpriteSkinBackground(int idBg) {
    return SkinPicture(TreeDocument::kBackgrounds, idBg);
}

std::string Commons::GetPieceSprite(int type, int style, int color) {
    // The order must match the numeric piece types callers pass, and it differs from ChessType,
    // where 1 is a rook. Type 3, style 2, color 1 gives PATH_PIECE followed by "2/BRook"; an
    // unknown type falls back to a pawn.
    static constexpr const char* kNames[] = {"Pawn", "Bishop", "Knight", "Rook", "Queen", "King"};
    const char* name = (type >= 0 && type <= 5) ? kNames[type] : "Pawn";
    return std::string(Configs::PATH_PIECE) + std::to_string(style) + "/" +
           (color == 1 ? "B" : "W") + name;
}

std::string Commons::AvatarFolder() {
    // Loading and saving both build on this folder, so renaming it would leave pictures already
    // stored unfound.
    return DataStore::DataFolder() + "/IamgesAvatar";
}

std::string Commons::AvatarFilePath() {
    return AvatarFolder() + "/MyAvatar.png";
}

std::optional<std::string> Commons::LoadAvatarBytes() {
    // The first name that exists decides the result: if that file cannot be opened, the other is
    // not tried.
    for (const char* name : {"/MyAvatar", "/MyAvatar.png"}) {
        QFile file(QString::fromStdString(AvatarFolder() + name));
        if (!file.exists()) continue;
        if (!file.open(QIODevice::ReadOnly)) {
            Log::Warning(Log::Cat("Avatar file ", name, " cannot be read"));
            return std::nullopt;
        }
        QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return std::nullopt;
}

std::optional<QImage> Commons::LoadAvatar() {
    std::optional<std::string> bytes = LoadAvatarBytes();
    if (!bytes) return std::nullopt;
    QImage image =
        Platform::DecodePng(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())));
    // Bytes that do not decode as a PNG give the same empty result as a missing file.
    if (image.isNull()) return std::nullopt;
    return image;
}

bool Commons::SaveAvatarBytes(std::string_view pngBytes) {
    // Flushed and renamed over the old picture: a crash leaves the old one or the new one.
    if (!Platform::Device::WriteFile(AvatarFilePath(), pngBytes)) {
        Log::Error("Avatar file cannot be written");
        return false;
    }
    return true;
}

namespace {

QNetworkAccessManager* Network() {
    // The application owns the manager and deletes it on shutdown. QPointer then turns null
    // instead of dangling, and without an application the function returns null.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager && QCoreApplication::instance())
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager.data();
}

}  // namespace

// The callback has three outcomes: it runs before this function returns when the token is refused,
// later from the event loop once the reply finishes, and not at all when the address is unset or
// invalid or no Qt application exists.
void Commons::PostData(std::string_view path,
                       const std::vector<std::pair<std::string, std::string>>& formData,
                       std::string_view secretKey, PostCallback callback) {
    if (Configs::BASE_URL.empty()) {
        Log::Debug("No game server configured: request not sent");
        return;
    }
    QUrl url(QString::fromStdString(Configs::BASE_URL + std::string(path)));
    if (!url.isValid() || url.scheme().isEmpty()) {
        Log::Warning(Log::Cat("Game server address is not a valid URL: ", Configs::BASE_URL));
        return;
    }
    QNetworkAccessManager* network = Network();
    if (!network) {
        Log::Warning("No Qt application: request not sent");
        return;
    }
    // A line end in the token would end the header and start others of the sender's choosing.
    if (secretKey.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        Log::Error(Log::Cat("Request ", path, " not sent: the token holds a line end"));
        if (callback) {
            ServerReply refused;
            refused.transportError = true;
            refused.errorText = "token refused";
            callback(refused);
        }
        return;
    }

    QUrlQuery form;
    for (const auto& [name, value] : formData)
        form.addQueryItem(QString::fromStdString(name), QString::fromStdString(value));
    QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", QByteArray("Bearer ") +
                                              QByteArray(secretKey.data(),
                                                         static_cast<qsizetype>(secretKey.size())));
    // A server that never answers must not keep requests alive for the whole run.
    request.setTransferTimeout(30000);
    // Redirects are followed only within the configured server's origin (same scheme, host and
    // port), so the token goes nowhere else and never drops to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = network->post(request, body);
    // The path is only a view and may be gone when the reply arrives, so the handler captures its
    // own copy.
    std::string shownPath(path);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, callback, shownPath] {
        ServerReply result;
        // The attribute is absent when no HTTP response came, and toInt then gives 0. A 404
        // therefore sets errorText but leaves transportError false, while a refused connection
        // sets both.
        result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.transportError = result.httpStatus == 0;
        if (reply->error() != QNetworkReply::NoError)
            result.errorText = reply->errorString().toStdString();
        QByteArray bytes = reply->readAll();
        result.body.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The reply is still emitting its signal here, so its deletion has to wait for the event
        // loop.
        reply->deleteLater();
        if (!result.errorText.empty())
            Log::Warning(Log::Cat("Request ", shownPath, " failed: ", result.errorText));
        if (callback) callback(result);
    });
}

namespace {

// The reply changes nothing; a status other than "ok" goes here.
void OnServerError(const DataJson::Json&) {}

}  // namespace

// Sends the seconds since the previous call. The first call, or one without user data, only sets
// the starting point.
void Commons::CounterOnlineTime() {
    double now = TotalMilisecondUtcNow();
    if (StaticData::LastCounterTime > 0 && StaticData::userData) {
        // Whole seconds only: 61900 ms is sent as 61.
        auto elapsed = static_cast<long long>((now - StaticData::LastCounterTime) / 1000.0);
        // Moved on before the reply is known, so the next report covers only time after this one.
        StaticData::LastCounterTime = now;
        PostData(Params::COUNTER_ONLINE_TIME, {{"time", std::to_string(elapsed)}},
                 StaticData::token, [](const ServerReply& reply) {
                     if (reply.transportError) return;  // already logged
                     DataJson::Json answer = DataJson::ParseTree(reply.body);
                     if (answer.is_object() && answer.contains("status") &&
                         TreeDocument::GetString(answer, "status") != "ok")
                         OnServerError(answer);
                 });
        return;
    }
    StaticData::LastCounterTime = now;
}
