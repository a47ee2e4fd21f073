#pragma once
// The mode and level screen over the main menu: the mode carousel, twelve computer levels with
// their labels, highlights and dial, the information popup, Play, Back and History. It turns the
// chosen level into a computer strength drawn from the level's Elo band.

#include <QObject>
#include <functional>
#include <random>
#include <vector>

#include "menus/Locale.h"
#include "menus/ModeCarousel.h"
#include "menus/ModeDisplay.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/UiModels.h"

namespace Menus {

struct EloBand {
    int lower;  // inclusive
    int upper;  // exclusive; equal bounds give the bound
};

class SellectModeAndLevelController : public Platform::SceneObject {
public:
    static inline SellectModeAndLevelController* instance = nullptr;
    // The engine choice and the direct Elo input are for developers (--developer).
    static inline bool developerControls = false;

    SellectModeAndLevelController(Platform::SceneManager& scenes, DragSwitchMode& carousel);
    void Awake() override;
    void OnDestroy() override;

    int lastLevel = 3;
    int lastMode = 0;
    int numberCheckFirstOpen = 0;
    bool isSwitchSceneLevel = true;
    bool isSwitchSceneMode = true;

    Platform::UiPanel* panel;  // shown over the main menu
    Quenrix::QSDK::Localize* modeName;
    Quenrix::QSDK::Localize* nameCom;
    Platform::UiText* eloCom;
    Platform::UiElement* clock;
    std::vector<Platform::UiElement*> lstEffect;  // index = level - 1
    // Laid out on a ring around the dial's centre, level n where hour n is on a clock face.
    std::vector<Platform::UiButton*> levelButtons;
    static constexpr double kRingRadius = 118;
    // Moves its frame onto the chosen level's button, when the scene has one.
    ModeChessController* levelFrame = nullptr;
    Platform::UiPanel* popupInfomationMode;
    Platform::UiSlider* dropdown;  // 0 "stockfish", 1 "texel"
    Platform::UiInput* inputEloCom;
    DragSwitchMode& carousel;

    // Shows the panel and runs the opening sequence.
    void Show();
    bool IsShown() const { return panel->active(); }
    // Runs when the Back button hides the panel (the menu shows itself again).
    std::function<void()> onBack;

    void OnClickLevel(int level);
    void OnClickBasic();
    void OnClickQuick();
    void OnClickBlitz();
    void OnClickUnlimited();
    void OnClickPlay();
    void OnClickHistory();
    void OnClickBackBtn();
    void BackDevice();
    void btInfomationModeClick();
    void btCloseInfomation();
    void OnSelectEngineChange();
    void InputEloComputer();
    // After a won game: the next visit preselects the next level (up to 12).
    static void LevelUp();
    void SetTextEloComWithLevel(int level);
    void SetIndexRandomWithLevelCom(int level);
    void GetRandomRangeEloCom(int lower, int upper);
    void RotateClock(int level);
    void HideEffect(int index);

    static EloBand Band(int level);  // level 1..12
    static void SeedRandom(std::uint32_t seed) { Rng().seed(seed); }

    QObject& elements() { return root_; }

private:
    static std::mt19937& Rng();
    void SelectListMode(GameMode mode, const char* labelKey, bool silentWhileSwitching);

    QObject root_;
    Platform::SceneManager& scenes_;
};

}  // namespace Menus
