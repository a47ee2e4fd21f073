#pragma once
// The profile: name, Elo, level title and icon, the battle record, the one-time name change and
// the avatar picture picked from a file.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "menus/Locale.h"
#include "platform/SceneObject.h"
#include "platform/UiModels.h"

class QImage;

namespace Menus {

class PopupController;

// The name popup: entry panel, then the result of the attempt.
class ChangeNamePopup {
public:
    explicit ChangeNamePopup(QObject& parent);
    Platform::UiPanel* popupChangeName;
    Platform::UiInput* displayName;
    Platform::UiPanel* ChangeNamePop;
    Platform::UiPanel* ChangeNameNoti;
    Quenrix::QSDK::Localize* notiTitle;
    Quenrix::QSDK::Localize* notiText;
    bool isSuccess = false;

    void Show();
    // Runs after a successful change (the profile refreshes itself and the menu).
    std::function<void(const std::string& name)> onChanged;
    void OnClickChangeDisplayName();
    void OnClickCancelPopupNoti();
    void OnClickCancelPopupChangeName();
};

class ProfileManager : public Platform::SceneObject {
    QObject root_;  // owns the elements; built before them

public:
    static inline ProfileManager* Instance = nullptr;
    // Larger side of the stored avatar, in pixels.
    static constexpr int kAvatarSide = 172;
    // The most memory one picture may take to decode, in megabytes.
    static constexpr int kDecodeLimitMb = 128;

    explicit ProfileManager(PopupController& popups);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Platform::UiText* txtName;
    Platform::UiText* txtElo;
    Quenrix::QSDK::Localize* txtLevel;
    Platform::UiImage* imgLevel;
    Platform::UiText* txtWin;
    Platform::UiText* txtDraw;
    Platform::UiText* txtLose;
    Platform::UiImage* img;
    Platform::UiButton* changeImage;
    Platform::UiElement* iconChange;
    Platform::UiButton* changeNameBtn;
    Platform::UiPanel* infoBoard;
    Platform::UiText* txtImage;
    ChangeNamePopup namePopup;

    // Runs after the avatar or the name changed (the menu shows them too).
    std::function<void()> onRecordChanged;

    // The panel was shown: the change-name button and the gallery permission.
    void OnShown();
    void Fill();
    void OnClickChangeName();
    void OnClickInfoBoard();
    void OnCloseInfoBoard();
    // Closes the name popup or the information board; false when neither was open.
    bool BackDevice();
    void CheckStatusChangeName();
    // The avatar pick: the file the player chose, or nothing when the dialog was cancelled.
    void GetImage(const std::optional<std::string>& path);

    // Reads a picture with its larger side scaled to at most kAvatarSide; nullopt (with the
    // reason) when the file is not a usable picture or would need too much memory to decode.
    static std::optional<QImage> LoadScaledPicture(const std::string& path, std::string* reason);
    // Encodes the picture as PNG and writes it as the avatar file (temporary file, then rename).
    static bool SaveTextureAsPNG(const QImage& picture);

    static std::string LevelTitleKey(int level);
    // The name to show for a stored name: the name the game gave ("Player") in the chosen
    // language until the player has chosen one, otherwise the name as it is.
    static std::string ShownName(const std::string& storedName);

    QObject& elements() { return root_; }

private:
    PopupController& popups_;
};

}  // namespace Menus
