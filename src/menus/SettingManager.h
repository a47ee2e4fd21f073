#pragma once
// Settings: the main menu's settings popup (SettingManager) and the options popup of a running
// game (OptionPopup). Volumes 0..4, the vibration switch (stored; nothing vibrates on the
// desktop), the 3D-animation switch and the language.

#include <QObject>

#include "platform/SceneObject.h"
#include "platform/UiModels.h"

namespace Menus {

class PopupController;

// The volume and vibration sliders both popups share, bound to the settings record.
class SettingSliders {
public:
    explicit SettingSliders(QObject& parent);
    Platform::UiSlider* sliderMusic;
    Platform::UiSlider* sliderSound;
    Platform::UiSlider* sliderVibration;  // 0 off, 1 on
    Platform::UiImage* vibrationHandle;   // sprOn / sprOff

    void LoadFromRecord();
    void SetBGM();
    void SetSEvolume();
    void ChangeStateVibration();

    static constexpr const char* sprOn = "Icon/Switch/On";
    static constexpr const char* sprOff = "Icon/Switch/Off";
};

class SettingManager : public Platform::SceneObject {
    QObject root_;  // owns the elements; built before them

public:
    static inline SettingManager* instance = nullptr;

    explicit SettingManager(PopupController& popups);
    void Awake() override;
    void OnDestroy() override;

    SettingSliders sliders;
    Platform::UiSlider* sliderVoice;
    Platform::UiSlider* slider3D;
    Platform::UiImage* languageHeader;
    // Language buttons by LanguageGame index: 0 English, 5 Vietnamese.
    Platform::UiButton* btnEnglish;
    Platform::UiButton* btnVietnamese;

    // Shows the popup with the stored values and language.
    void Show();
    void SetBGM() { sliders.SetBGM(); }
    void SetSEvolume() { sliders.SetSEvolume(); }
    void SetVoiceVolume();
    void ChangeStateVibration() { sliders.ChangeStateVibration(); }
    void ChangeStateAnimation3D();
    void OnClickLanguage(int index);
    void CheckLanguage(int index);
    void OnClickQuitSetting();
    void OnClickQuitGame();

    static QString LanguagePicture(int index);

    QObject& elements() { return root_; }

private:
    PopupController& popups_;
};

// The options popup of a game: music, effects and vibration.
class OptionPopup : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QObject* sliderMusic READ music CONSTANT)
    Q_PROPERTY(QObject* sliderSound READ sound CONSTANT)
    Q_PROPERTY(QObject* sliderVibration READ vibration CONSTANT)
public:
    explicit OptionPopup(QObject* parent = nullptr);
    SettingSliders sliders;
    bool shown() const { return shown_; }
    // The game's options opened: the sliders show the stored values.
    Q_INVOKABLE void Show();
    Q_INVOKABLE void Hide();
    QObject* music() const { return sliders.sliderMusic; }
    QObject* sound() const { return sliders.sliderSound; }
    QObject* vibration() const { return sliders.sliderVibration; }
signals:
    void shownChanged();

private:
    bool shown_ = false;
};

}  // namespace Menus
