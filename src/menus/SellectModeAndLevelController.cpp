/*
 * Runs the screen where the player picks a time mode and a computer level and starts the game. A
 * level click writes the level to StaticData at once, with a strength drawn at random from that
 * level's band. OnClickPlay stores the level and the mode index in PlayerPrefs, and Show brings
 * them back by replaying the clicks. LevelUp raises the stored level without needing the screen.
 */
#include "menus/SellectModeAndLevelController.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "data/StaticData.h"
#include "menus/MenuServices.h"
#include "platform/PlayerPrefs.h"

namespace Menus {

using namespace Platform;
using Quenrix::QSDK::Localize;

namespace {
// Indexed by level minus 1. The draw leaves out the upper bound: level 4 with {200, 349} gives 200
// to 348. Level 1 has equal bounds and gives 0.
constexpr EloBand kBands[12] = {{0, 0},       {0, 99},      {100, 199},   {200, 349},
                                {350, 499},   {500, 699},   {700, 899},   {900, 1149},
                                {1150, 1399}, {1400, 1699}, {1700, 1999}, {2000, 2600}};
// Shares its index with kBands, so a change to the levels must touch both tables.
constexpr const char* kEloLabels[12] = {
    "Elo : 0",          "Elo : 0 - 100",     "Elo : 100 - 200",   "Elo : 200 - 350",
    "Elo : 350 - 500",  "Elo : 500 - 700",   "Elo : 700 - 900",   "Elo : 900 - 1150",
    "Elo : 1150 - 1400", "Elo : 1400 - 1700", "Elo : 1700 - 2000", "Elo : 2000+"};

// These strings are sent as the Mode value of the ChooseMode event, so changing one changes what
// is reported.
const char* ModeDeclaredName(GameMode mode) {
    switch (mode) {
        case CLASSIC: return "CLASSIC";
        case QUICK: return "QUICK";
        case UNLIMITED: return "UNLIMITED";
        case BLIZT: return "BLIZT";
        case BULLET: return "BULLET";
        case LIGHTNING: return "LIGHTNING";
        case AMAGEDDON: return "AMAGEDDON";
        case OPENFACEGAME: return "OPENFACEGAME";
    }
    return "";
}
}  // namespace

SellectModeAndLevelController::SellectModeAndLevelController(SceneManager& scenes,
                                                             DragSwitchMode& modes)
    : carousel(modes), scenes_(scenes) {
    panel = new UiPanel(QStringLiteral("SelectModeAndLevel"), &root_);
    panel->setActive(false);
    modeName = new Localize(QStringLiteral("modeName"), &root_);
    nameCom = new Localize(QStringLiteral("nameCom"), &root_);
    eloCom = new UiText(QStringLiteral("eloCom"), &root_);
    clock = new UiElement(QStringLiteral("clock"), &root_);
    for (int level = 1; level <= 12; ++level) {
        auto* effect = new UiElement(QStringLiteral("Effect%1").arg(level), &root_);
        effect->setActive(false);
        lstEffect.push_back(effect);
        auto* button = new UiButton(QStringLiteral("Level%1").arg(level), &root_);
        // Level n sits n times 30 degrees round the ring, like the hours of a clock when y grows
        // downwards: level 3 lands at (kRingRadius, 0) and level 12 at (0, -kRingRadius).
        const double angle = level * 30.0 * std::numbers::pi / 180.0;
        button->setPosition(QPointF(std::sin(angle) * kRingRadius, -std::cos(angle) * kRingRadius));
        button->onClick.AddListener([this, level] { OnClickLevel(level); });
        // Buttons and effects are appended in level order, so index level - 1 finds the pair of a
        // level.
        levelButtons.push_back(button);
    }
    popupInfomationMode = new UiPanel(QStringLiteral("popupInfomationMode"), &root_);
    popupInfomationMode->setActive(false);
    dropdown = new UiSlider(QStringLiteral("dropdown"), &root_);
    dropdown->setWholeNumbers(true);
    dropdown->setMaxValue(1);
    // Set without notification and before the listener is added, so building the screen does not
    // overwrite StaticData::EngineName.
    dropdown->setValueWithoutNotify(1);
    dropdown->onValueChanged.AddListener([this](float) { OnSelectEngineChange(); });
    inputEloCom = new UiInput(QStringLiteral("inputEloCom"), &root_);
    inputEloCom->setCharacterLimit(5);
    inputEloCom->onEndEdit.AddListener([this](const std::string&) { InputEloComputer(); });
    dropdown->setActive(developerControls);
    inputEloCom->setActive(developerControls);

    carousel.onSelectMode = [this](GameMode mode, int index) {
        modeName->SetKey(DragSwitchMode::LabelKey(mode));
        // A negative index changes the label only and leaves lastMode, the value OnClickPlay
        // stores, at the last listed position.
        if (index >= 0) lastMode = index;
    };
}

void SellectModeAndLevelController::Awake() {
    setName("SellectModeAndLevelController");
    instance = this;
}

void SellectModeAndLevelController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::mt19937& SellectModeAndLevelController::Rng() {
    // Seeded once, on first use, and shared by every draw.
    static std::mt19937 rng(std::random_device{}());
    return rng;
}

EloBand SellectModeAndLevelController::Band(int level) {
    return kBands[std::clamp(level, 1, 12) - 1];
}

void SellectModeAndLevelController::Show() {
    panel->setActive(true);
    // The first opening selects CLASSIC and level 3. This comes before the stored choices are read
    // so that they can replace these defaults.
    if (numberCheckFirstOpen == 0) {
        OnClickBasic();
        OnClickLevel(3);
        numberCheckFirstOpen = 1;
    }
    auto& prefs = PlayerPrefs::Instance();
    // OnClickLevel checks the range itself, so a stored level outside 1 to 12 selects nothing.
    // Replaying the click also draws a new strength.
    if (prefs.HasKey("LastLevel")) OnClickLevel(prefs.GetInt("LastLevel", 3));
    if (prefs.HasKey("Mode")) {
        const int mode = prefs.GetInt("Mode", 0);
        // Only this screen writes it; anything else is ignored rather than trusted.
        if (mode >= 0 && mode < static_cast<int>(carousel.modeItems.size()))
            carousel.modeItems[mode]->SelectModeClickSave();
    }
    Hooks().sendScene("SelectModeAndLevel");
}

void SellectModeAndLevelController::OnClickLevel(int level) {
    Hooks().sendClick("ClickSelectLevelBtn");
    if (level < 1 || level > 12) return;
    lastLevel = level;
    // The flag mutes a single selection: it is cleared at the end of this call, so the next click
    // is heard.
    if (!isSwitchSceneLevel) PlaySfx("sfx_choose_com");
    StaticData::idLevelCOM = level;
    SetTextEloComWithLevel(level);
    HideEffect(level - 1);
    if (levelFrame) levelFrame->BtnChoseClick(*levelButtons[level - 1]);
    RotateClock(level);
    SetIndexRandomWithLevelCom(level);
    isSwitchSceneLevel = false;
}

void SellectModeAndLevelController::SelectListMode(GameMode mode, const char* labelKey,
                                                   bool silentWhileSwitching) {
    StaticData::gameMode = mode;
    modeName->SetKey(labelKey);
    // Only OnClickBasic passes true, so it alone uses up the flag; the other list buttons play
    // their sound and leave the flag as it is.
    if (silentWhileSwitching && isSwitchSceneMode)
        isSwitchSceneMode = false;
    else
        PlaySfx("sfx_click");
}

void SellectModeAndLevelController::OnClickBasic() { SelectListMode(CLASSIC, "TXT_CAROUSEL_BASIC", true); }
void SellectModeAndLevelController::OnClickQuick() { SelectListMode(QUICK, "TXT_CAROUSEL_QUICK", false); }
void SellectModeAndLevelController::OnClickBlitz() { SelectListMode(BLIZT, "TXT_LIST_BLITZ", false); }
void SellectModeAndLevelController::OnClickUnlimited() {
    SelectListMode(UNLIMITED, "TXT_CAROUSEL_UNLIMITED", false);
}

void SellectModeAndLevelController::OnClickPlay() {
    auto& prefs = PlayerPrefs::Instance();
    // LevelUp starts from this stored value, so the level being played has to be written before
    // the game scene loads.
    prefs.SetInt("LastLevel", lastLevel);
    prefs.SetInt("Mode", lastMode);
    prefs.Save();
    if (StaticData::userData) StaticData::userData->data.statistic.highest_level += 1;
    Hooks().sendClick("SelectMode_PlayBtn");
    PlaySfx("sfx_playnow");
    Hooks().sendEvent("ChooseMode", {{"Mode", ModeDeclaredName(StaticData::gameMode)}});
    Hooks().recordScene("PlayAIScene");
    scenes_.LoadSceneAsync("PlayAIScene");
}

void SellectModeAndLevelController::OnClickHistory() {
    PlaySfx("sfx_click");
    // Back from the list comes back to this screen, not to the menu behind it.
    StaticData::statusUI = StatusUI::SelectMode;
    Hooks().recordScene("History");
    scenes_.LoadScene("History");
}

void SellectModeAndLevelController::OnClickBackBtn() {
    Hooks().sendClick("BackSelectModeBtn");
    PlaySfx("sfx_click");
    panel->setActive(false);
    if (onBack) onBack();
}

void SellectModeAndLevelController::BackDevice() {
    // With the information popup open, Back closes just that; leaving the screen takes another
    // press.
    if (popupInfomationMode->active()) {
        PlaySfx("sfx_click");
        popupInfomationMode->setActive(false);
        return;
    }
    OnClickBackBtn();
}

void SellectModeAndLevelController::btInfomationModeClick() {
    Hooks().sendClick("SelectMode_InfoBtn");
    PlaySfx("sfx_click");
    popupInfomationMode->setActive(true);
}

void SellectModeAndLevelController::btCloseInfomation() {
    Hooks().sendClick("SelectMode_CloseInfoBtn");
    PlaySfx("sfx_click");
    popupInfomationMode->setActive(false);
}

void SellectModeAndLevelController::OnSelectEngineChange() {
    // Recorded only: the engine connection always runs our own engine.
    const int choice = static_cast<int>(dropdown->value());
    // A value other than 0 or 1 leaves the engine name unchanged.
    if (choice == 0) StaticData::EngineName = "stockfish";
    if (choice == 1) StaticData::EngineName = "texel";
}

void SellectModeAndLevelController::InputEloComputer() {
    const std::string text = inputEloCom->textStd();
    int value = 0;
    // The whole text must be a number: 1500 is taken, while 15a or an empty text leaves the
    // strength unchanged. A typed value lasts until the next valid level click, which draws a new
    // one.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return;
    StaticData::indexStreng = value;
}

// Level 11 becomes 12, and 12 stays. The live instance is updated too, because otherwise its next
// OnClickPlay would store the old level again.
void SellectModeAndLevelController::LevelUp() {
    auto& prefs = PlayerPrefs::Instance();
    const int last = prefs.GetInt("LastLevel", 3);
    if (last > 11) return;
    prefs.SetInt("LastLevel", last + 1);
    prefs.Save();
    if (instance) instance->lastLevel = last + 1;
}

void SellectModeAndLevelController::SetTextEloComWithLevel(int level) {
    if (level < 1 || level > 12) return;
    nameCom->SetKey("TXT_COMP_LEVEL_N", {std::to_string(level)});
    eloCom->setText(kEloLabels[level - 1]);
}

void SellectModeAndLevelController::SetIndexRandomWithLevelCom(int level) {
    if (level < 1 || level > 12) return;
    GetRandomRangeEloCom(kBands[level - 1].lower, kBands[level - 1].upper);
}

void SellectModeAndLevelController::GetRandomRangeEloCom(int lower, int upper) {
    // Equal bounds need this branch: the distribution below includes both ends, so upper - 1 would
    // fall under lower, which it does not allow.
    if (upper <= lower) {
        StaticData::indexStreng = lower;
        return;
    }
    StaticData::indexStreng = std::uniform_int_distribution<int>(lower, upper - 1)(Rng());
}

// Uses the ring's spacing of 30 degrees per level, so level 3 gives -90.
void SellectModeAndLevelController::RotateClock(int level) { clock->setRotation(-30.0 * level); }

void SellectModeAndLevelController::HideEffect(int index) {
    // Turns on the effect at the index and switches the others off; an index outside the list
    // switches all of them off.
    for (int i = 0; i < static_cast<int>(lstEffect.size()); ++i) lstEffect[i]->setActive(i == index);
}

}  // namespace Menus
