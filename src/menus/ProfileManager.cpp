/*
 * Fills the profile panel from the player record and handles the name change and the choice of an
 * avatar. The constructor attaches show and Back hooks to the popup hub, so opening the profile
 * there leads through OnShown to Fill. A new name is stored and saved by ChangeNamePopup, which
 * then calls back into the manager. A picked file goes from GetImage through LoadScaledPicture and
 * SaveTextureAsPNG before Fill shows it. Both paths finish with onRecordChanged when they succeed.
 */
#include "menus/ProfileManager.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "data/Commons.h"
#include "data/StaticData.h"
#include "match/MatchRules.h"
#include "menus/MenuServices.h"
#include "menus/PopupController.h"
#include "platform/Log.h"

namespace Menus {

using namespace Platform;
using Quenrix::QSDK::Localize;

namespace {

// Null while there is no user data object, so callers test the result before using it.
UserData::Data* Record() { return StaticData::userData ? &StaticData::userData->data : nullptr; }

}  // namespace

std::string ProfileManager::ShownName(const std::string& storedName) {
    const UserData::Data* record = Record();
    // The change count tells the given name from a chosen one: a stored "Player" with count 0 is
    // localized, with count 1 it is shown as typed. Without a record the name counts as given.
    const bool given = storedName == "Player" && (!record || record->countChangeName == 0);
    return given ? Quenrix::QSDK::LocalizeBase::GetLocalizedString("TXT_PLAYER") : storedName;
}

ChangeNamePopup::ChangeNamePopup(QObject& parent) {
    popupChangeName = MakeElement<UiPanel>(&parent, "popupChangeName", false);
    displayName = MakeElement<UiInput>(popupChangeName, "displayName");
    displayName->setCharacterLimit(24);
    ChangeNamePop = MakeElement<UiPanel>(popupChangeName, "ChangeNamePop");
    ChangeNameNoti = MakeElement<UiPanel>(popupChangeName, "ChangeNameNoti", false);
    notiTitle = MakeElement<Localize>(ChangeNameNoti, "Title");
    notiText = MakeElement<Localize>(ChangeNameNoti, "Text");
}

// Both inner panels are reset because the last attempt may have ended on the result panel.
// isSuccess needs no reset, as the next attempt sets it before its result can be dismissed.
void ChangeNamePopup::Show() {
    popupChangeName->setActive(true);
    displayName->setTextWithoutNotify(QString());
    ChangeNamePop->setActive(true);
    ChangeNameNoti->setActive(false);
}

void ChangeNamePopup::OnClickChangeDisplayName() {
    PlaySfx("sfx_click");
    ChangeNameNoti->setActive(true);
    ChangeNamePop->setActive(false);
    const std::string name = displayName->textStd();
    UserData::Data* record = Record();
    // A missing record is reported like an invalid name, since there is nowhere to store the new
    // one.
    if (record && Commons::IsValidateDisplayName(name)) {
        notiTitle->SetKey("TXT_CHANGE_NAME_SUCCESS_TITLE");
        notiText->SetKey("TXT_CHANGE_NAME_SUCCESS");
        record->displayName = name;
        isSuccess = true;
        record->countChangeName += 1;
        // One save for both: the new name never stands without its count.
        Commons::SaveUserData();
        // Called once the count has been raised, so that CheckStatusChangeName in the profile's
        // callback turns the change button off.
        if (onChanged) onChanged(name);
    } else {
        notiTitle->SetKey("TXT_CHANGE_NAME_FAILED");
        notiText->SetKey("TXT_NAME_INVALID");
        isSuccess = false;
    }
}

void ChangeNamePopup::OnClickCancelPopupNoti() {
    PlaySfx("sfx_click");
    ChangeNameNoti->setActive(false);
    // After a failure the entry panel returns with the typed text still in it, ready to be
    // corrected; after a success the whole popup closes.
    if (isSuccess)
        popupChangeName->setActive(false);
    else
        ChangeNamePop->setActive(true);
}

void ChangeNamePopup::OnClickCancelPopupChangeName() {
    PlaySfx("sfx_click");
    popupChangeName->setActive(false);
}

ProfileManager::ProfileManager(PopupController& popups) : namePopup(root_), popups_(popups) {
    txtName = MakeElement<UiText>(&root_, "txtName");
    txtElo = MakeElement<UiText>(&root_, "txtElo");
    txtLevel = MakeElement<Localize>(&root_, "txtLevel");
    imgLevel = MakeElement<UiImage>(&root_, "imgLevel");
    txtWin = MakeElement<UiText>(&root_, "txtWin");
    txtDraw = MakeElement<UiText>(&root_, "txtDraw");
    txtLose = MakeElement<UiText>(&root_, "txtLose");
    img = MakeElement<UiImage>(&root_, "img");
    changeImage = MakeElement<UiButton>(&root_, "changeImage");
    iconChange = MakeElement<UiElement>(&root_, "iconChange");
    changeNameBtn = MakeElement<UiButton>(&root_, "changeNameBtn");
    infoBoard = MakeElement<UiPanel>(&root_, "infoBoard", false);
    txtImage = MakeElement<UiText>(&root_, "txtImage");
    changeNameBtn->onClick.AddListener([this] { OnClickChangeName(); });
    namePopup.onChanged = [this](const std::string& name) {
        txtName->setText(name);
        CheckStatusChangeName();
        if (onRecordChanged) onRecordChanged();
    };
    // The entries are the show, hide and back hooks, with hide left empty. Back first closes the
    // name popup or the information board and hides the profile only when neither was open. The
    // hooks capture this, so the manager must live as long as the hub may call them.
    popups_.Attach(HubScreen::Profile, {[this] { OnShown(); }, {}, [this] {
                                            if (!BackDevice()) popups_.HideProfile();
                                        }});
}

void ProfileManager::Awake() {
    setName("ProfileManager");
    Instance = this;
}

void ProfileManager::Start() { Fill(); }

void ProfileManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string ProfileManager::LevelTitleKey(int level) {
    static constexpr const char* kKeys[12] = {
        "TXT_LEVEL_BASIC",  "TXT_LEVEL_PAWN", "TXT_LEVEL_BEGINNER", "TXT_LEVEL_KNIGHT",
        "TXT_LEVEL_ADVANCE", "TXT_LEVEL_BISHOP", "TXT_LEVEL_EXPERT", "TXT_LEVEL_ROOK",
        "TXT_LEVEL_MASTER", "TXT_LEVEL_QUEEN", "TXT_LEVEL_GRAND_MASTER", "TXT_LEVEL_KING"};
    // Levels outside 1 to 12 are clamped before the lookup: 0 gives TXT_LEVEL_BASIC and 15 gives
    // TXT_LEVEL_KING.
    return kKeys[std::clamp(level, 1, 12) - 1];
}

void ProfileManager::Fill() {
    const UserData::Data* record = Record();
    if (!record) return;
    txtName->setText(record->displayName);
    txtElo->setText(std::to_string(record->elo));
    const auto& s = record->statistic;
    txtWin->setText(std::to_string(s.winRandom));
    // Losses and draws are added up over four mode counters, so losses of 2, 1, 0 and 3 show as 6,
    // whereas wins come from a single counter.
    txtLose->setText(std::to_string(s.basic.lose + s.quick.lose + s.blitz.lose + s.unlimited.lose));
    txtDraw->setText(std::to_string(s.basic.draw + s.quick.draw + s.blitz.draw + s.unlimited.draw));
    // The lower bound of 1 keeps title and icon in step: a computed level of 0 shows the first
    // title and Icon/Level/1.
    const int level = std::max(1, MatchRules::GetLevelPlayerByElo(record->elo));
    txtLevel->SetKey(LevelTitleKey(level));
    imgLevel->setSprite("Icon/Level/" + std::to_string(level));
    // A new picture at the same path: clear first so views reload it.
    img->setSprite(QString());
    // The first file found wins, and the return skips the default picture set after the loop.
    for (const char* name : {"/MyAvatar", "/MyAvatar.png"}) {
        const std::string path = Commons::AvatarFolder() + name;
        if (QFile::exists(QString::fromStdString(path))) {
            img->setSprite(path);
            return;
        }
    }
    img->setSprite("Avatar/Player");
}

void ProfileManager::OnShown() {
    CheckStatusChangeName();
    GameSetting::Data* settings = StaticData::gameSetting ? &StaticData::gameSetting->data : nullptr;
    if (settings && settings->isDenyNoShouldAsk) {
        iconChange->setActive(false);
        changeImage->setInteractable(false);
    }
    // The desktop's file dialog needs no permission: it is always granted.
    changeImage->setInteractable(true);
    // The stored denial is cleared and saved only when it was set, so later openings write
    // nothing.
    if (settings && settings->isDenyNoShouldAsk) {
        settings->isDenyNoShouldAsk = false;
        Commons::SaveGameSetting();
    }
    iconChange->setActive(true);
    Fill();
}

void ProfileManager::CheckStatusChangeName() {
    const UserData::Data* record = Record();
    // Needs a record with no earlier change; the first successful change raises the count to 1 and
    // disables the button.
    changeNameBtn->setInteractable(record && record->countChangeName == 0);
}

void ProfileManager::OnClickChangeName() {
    PlaySfx("sfx_click");
    namePopup.Show();
}

void ProfileManager::OnClickInfoBoard() {
    PlaySfx("sfx_click");
    infoBoard->setActive(true);
}

void ProfileManager::OnCloseInfoBoard() {
    PlaySfx("sfx_click");
    infoBoard->setActive(false);
}

// Closes one layer per call, the name popup before the board.
bool ProfileManager::BackDevice() {
    if (namePopup.popupChangeName->active()) {
        PlaySfx("sfx_click");
        namePopup.popupChangeName->setActive(false);
        return true;
    }
    if (infoBoard->active()) {
        PlaySfx("sfx_click");
        infoBoard->setActive(false);
        return true;
    }
    return false;
}

std::optional<QImage> ProfileManager::LoadScaledPicture(const std::string& path, std::string* reason) {
    QImageReader reader(QString::fromStdString(path));
    // The orientation is applied by read(); size() still reports the sides as they are stored in
    // the file.
    reader.setAutoTransform(true);
    // A small file can claim an enormous picture; the reader refuses beyond this.
    reader.setAllocationLimit(kDecodeLimitMb);
    const QSize size = reader.size();
    // A format that cannot tell its size in advance is refused as well, because the memory check
    // below depends on it.
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        if (reason) *reason = "not a picture: " + reader.errorString().toStdString();
        return std::nullopt;
    }
    // Pixels of the whole picture at four bytes each, before any scaling.
    if (static_cast<double>(size.width()) * size.height() * 4 > kDecodeLimitMb * 1024.0 * 1024.0) {
        // The product is computed as a double because int could overflow. Against the limit of
        // 134217728 bytes, 5000 by 6000 needs 120000000 and passes, while 6000 by 6000 needs
        // 144000000 and ends here.
        if (reason) *reason = "picture too large to decode";
        return std::nullopt;
    }
    const int longer = std::max(size.width(), size.height());
    // Smaller pictures keep their size and are not enlarged. A picture of 4000 by 3000 is read as
    // 172 by 129.
    if (longer > kAvatarSide) {
        reader.setScaledSize(size.scaled(kAvatarSide, kAvatarSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        if (reason) *reason = "picture unreadable: " + reader.errorString().toStdString();
        return std::nullopt;
    }
    // Orientation may swap the sides; the stored picture keeps the bound either way.
    if (std::max(image.width(), image.height()) > kAvatarSide)
        image = image.scaled(kAvatarSide, kAvatarSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool ProfileManager::SaveTextureAsPNG(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return false;
    if (!Commons::SaveAvatarBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return false;
    // An older picture without the extension would be shown first; the new choice replaces it.
    QFile::remove(QString::fromStdString(Commons::AvatarFolder() + "/MyAvatar"));
    return true;
}

void ProfileManager::GetImage(const std::optional<std::string>& path) {
    PlaySfx("sfx_click");
    if (!path || path->empty()) return;  // cancelled: nothing changes
    txtImage->setText(*path);
    std::string reason;
    // A failure here or in the save below returns before Fill and onRecordChanged, so the picture
    // on screen stays as it was.
    const std::optional<QImage> picture = LoadScaledPicture(*path, &reason);
    if (!picture) {
        Log::Warning("Avatar not changed, " + reason);
        popups_.ShowNoti(PopupText::Key("TXT_AVATAR_BAD_TITLE"), PopupText::Key("TXT_AVATAR_BAD"));
        return;
    }
    if (!SaveTextureAsPNG(*picture)) {
        popups_.ShowNoti(PopupText::Key("TXT_AVATAR_BAD_TITLE"), PopupText::Key("TXT_AVATAR_SAVE_FAILED"));
        return;
    }
    Fill();
    if (onRecordChanged) onRecordChanged();
}

}  // namespace Menus
