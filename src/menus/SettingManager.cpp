/*
 * Ties the settings controls to the shared settings record in StaticData. User changes arrive
 * through listeners bound in the constructors; the handlers for stored values apply the change,
 * write it to the record or PlayerPrefs and then call Commons::SaveGameSetting. Opening a popup
 * runs the other way: stored values go into the sliders without notifying, so no handler fires.
 * SettingSliders is the part both popups share, and SettingManager adds the language buttons and
 * the 3D switch to it.
 */
#include "menus/SettingManager.h"

#include "data/Commons.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "menus/Locale.h"
#include "menus/MenuServices.h"
#include "menus/PopupController.h"
#include "platform/PlayerPrefs.h"
#include "services/audio/AudioController.h"

namespace Menus {

using namespace Platform;
using Quenrix::QSDK::LocalizeBase;
using Quenrix::QSDK::Locale;
using Quenrix::QSDK::SystemLanguage;

namespace {

// The slider becomes a child of parent. Whole numbers make it a stepped control: max 4 gives the
// five positions 0 to 4, max 1 gives a two-way switch.
UiSlider* MakeSlider(QObject& parent, const char* name, float max) {
    auto* slider = new UiSlider(QString::fromLatin1(name), &parent);
    slider->setMinValue(0);
    slider->setMaxValue(max);
    slider->setWholeNumbers(true);
    return slider;
}

// Null until StaticData::gameSetting exists, so callers test the result. It is looked up on each
// call, never cached.
GameSetting::Data* Record() {
    return StaticData::gameSetting ? &StaticData::gameSetting->data : nullptr;
}

}  // namespace

// The listeners capture this, so the object must stay at its address for as long as the sliders
// can fire.
SettingSliders::SettingSliders(QObject& parent) {
    sliderMusic = MakeSlider(parent, "sliderMusic", 4);
    sliderSound = MakeSlider(parent, "sliderSound", 4);
    sliderVibration = MakeSlider(parent, "sliderVibration", 1);
    vibrationHandle = new UiImage(QStringLiteral("vibrationHandle"), &parent);
    sliderMusic->onValueChanged.AddListener([this](float) { SetBGM(); });
    sliderSound->onValueChanged.AddListener([this](float) { SetSEvolume(); });
    sliderVibration->onValueChanged.AddListener([this](float) { ChangeStateVibration(); });
}

// Without a record both volumes show the full 4 and vibration shows off. A notifying setter here
// would run the handlers, which click and save again.
void SettingSliders::LoadFromRecord() {
    const GameSetting::Data* record = Record();
    sliderMusic->setValueWithoutNotify(record ? record->bgVolume : 4);
    sliderSound->setValueWithoutNotify(record ? record->seVolume : 4);
    const bool on = record && record->vibration;
    sliderVibration->setValueWithoutNotify(on ? 1 : 0);
    // The silent set above bypasses ChangeStateVibration, so the handle picture has to be matched
    // to the switch here.
    vibrationHandle->setSprite(on ? sprOn : sprOff);
}

void SettingSliders::SetBGM() {
    PlaySfx("sfx_click");
    const float value = static_cast<float>(sliderMusic->value());
    if (AudioController::instance) AudioController::instance->SetVolumeBgm(value);
    // SaveGameSetting takes no value, so the record must hold the new one before the call.
    if (GameSetting::Data* record = Record()) record->bgVolume = value;
    Commons::SaveGameSetting();
}

void SettingSliders::SetSEvolume() {
    const float value = static_cast<float>(sliderSound->value());
    if (AudioController::instance) AudioController::instance->SetVolumeSfx(value);
    // The click comes after the new volume is applied, so it already sounds with the chosen
    // setting; SetBGM has no such need and clicks first.
    PlaySfx("sfx_click");
    if (GameSetting::Data* record = Record()) record->seVolume = value;
    Commons::SaveGameSetting();
}

void SettingSliders::ChangeStateVibration() {
    PlaySfx("sfx_click");
    const bool on = sliderVibration->value() != 0;
    vibrationHandle->setSprite(on ? sprOn : sprOff);
    if (GameSetting::Data* record = Record()) record->vibration = on;
    // The switch is kept twice, in the record and under its own key. LoadFromRecord reads only the
    // record, while this key is written even when there is no record.
    PlayerPrefs::Instance().SetInt(Params::SETTING_VIBRATION, on ? 1 : 0);
    Commons::SaveGameSetting();
}

// sliders takes root_ as parent, so root_ must stay declared before it in the class: members are
// built in declaration order.
SettingManager::SettingManager(PopupController& popups) : sliders(root_), popups_(popups) {
    sliderVoice = MakeSlider(root_, "sliderVoice", 4);
    slider3D = MakeSlider(root_, "slider3D", 1);
    languageHeader = new UiImage(QStringLiteral("languageHeader"), &root_);
    btnEnglish = new UiButton(QStringLiteral("btnEnglish"), &root_);
    btnVietnamese = new UiButton(QStringLiteral("btnVietnamese"), &root_);
    sliderVoice->onValueChanged.AddListener([this](float) { SetVoiceVolume(); });
    slider3D->onValueChanged.AddListener([this](float) { ChangeStateAnimation3D(); });
    btnEnglish->onClick.AddListener([this] { OnClickLanguage(0); });
    btnVietnamese->onClick.AddListener([this] { OnClickLanguage(5); });
    // Registers Show for the Setting screen; the other two callbacks stay empty.
    popups_.Attach(HubScreen::Setting, {[this] { Show(); }, {}, {}});
}

void SettingManager::Awake() {
    setName("SettingManager");
    instance = this;
}

void SettingManager::OnDestroy() {
    // If a newer manager has already registered itself in Awake, its pointer is left alone.
    if (instance == this) instance = nullptr;
}

QString SettingManager::LanguagePicture(int index) {
    return index == 5 ? QStringLiteral("Icon/Flag/VN") : QStringLiteral("Icon/Flag/EN");
}

void SettingManager::Show() {
    popups_.popSetting->setActive(true);
    Hooks().sendScene("Setting");
    // The stored language stays: opening the popup shows it rather than resetting to English.
    const GameSetting::Data* record = Record();
    // A missing record or any stored value other than Vietnamese counts as English, index 0.
    const int index = record && record->language == Params::SETTING_LANGUAGE_VN ? 5 : 0;
    const SystemLanguage wanted = index == 5 ? SystemLanguage::Vietnamese : SystemLanguage::English;
    // The flag is tested as well because the current language could equal the wanted one without
    // having been set yet.
    if (!Locale::currentLanguageHasBeenSet || Locale::CurrentLanguage() != wanted)
        LocalizeBase::SetCurrentLanguage(wanted);
    sliders.LoadFromRecord();
    // This and the 3D switch live in PlayerPrefs, not in the record; 4 and 1 apply while nothing
    // is stored.
    sliderVoice->setValueWithoutNotify(PlayerPrefs::Instance().GetInt(Params::SETTING_VOICE_VOLUME, 4));
    slider3D->setValueWithoutNotify(PlayerPrefs::Instance().GetInt(Params::SETTING_3D_ANIMATION, 1));
    languageHeader->setSprite(LanguagePicture(index));
}

void SettingManager::SetVoiceVolume() { PlaySfx("sfx_click"); }

void SettingManager::ChangeStateAnimation3D() {
    PlaySfx("sfx_click");
    // Kept so the switch shows the player's choice next time; nothing reads it yet.
    PlayerPrefs::Instance().SetInt(Params::SETTING_3D_ANIMATION, slider3D->value() != 0 ? 1 : 0);
    Commons::SaveGameSetting();
}

void SettingManager::OnClickLanguage(int index) {
    PlaySfx("sfx_click");
    languageHeader->setSprite(LanguagePicture(index));
    CheckLanguage(index);
}

// Only 5 and 0 change the language and the record. Any other index leaves both as they are and
// still saves.
void SettingManager::CheckLanguage(int index) {
    GameSetting::Data* record = Record();
    if (index == 5) {
        LocalizeBase::SetCurrentLanguage(SystemLanguage::Vietnamese);
        if (record) record->language = Params::SETTING_LANGUAGE_VN;
    } else if (index == 0) {
        LocalizeBase::SetCurrentLanguage(SystemLanguage::English);
        if (record) record->language = Params::SETTING_LANGUAGE_EN;
    }
    Commons::SaveGameSetting();
}

void SettingManager::OnClickQuitSetting() { popups_.QuitSetting(); }

void SettingManager::OnClickQuitGame() {
    PlaySfx("sfx_click");
    QuitApplication();
}

// The sliders get the popup itself as parent; the QObject base is complete before the member is
// built.
OptionPopup::OptionPopup(QObject* parent) : QObject(parent), sliders(*this) {}

void OptionPopup::Show() {
    // Loaded before the signal, so a view reacting to shownChanged finds the stored values already
    // in place.
    sliders.LoadFromRecord();
    shown_ = true;
    emit shownChanged();
}

void OptionPopup::Hide() {
    shown_ = false;
    emit shownChanged();
}

}  // namespace Menus
