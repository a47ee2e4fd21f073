// The mode display: the chosen mode's pictures as its scene starts.
#include "MenusFixture.h"
#include "menus/ModeDisplay.h"

namespace {

using Menus::ButtonModeDisplay;

class ModeDisplay : public MenusFixture {};

TEST_F(ModeDisplay, ShowsTheModesPairAndKeepsTheAuthoredOneForModesWithout) {
    struct Case {
        GameMode mode;
        const char* background;
        const char* icon;
    };
    // The picture number skips 2: QUICK uses 1 and BLIZT uses 3. The paths are spelled out for
    // that reason instead of being counted up.
    const Case cases[] = {
        {CLASSIC, "Icon/ModeButton/0", "Icon/Mode/0"},
        {QUICK, "Icon/ModeButton/1", "Icon/Mode/1"},
        {BLIZT, "Icon/ModeButton/3", "Icon/Mode/3"},
        {BULLET, "Icon/ModeButton/4", "Icon/Mode/4"},
        {LIGHTNING, "Icon/ModeButton/5", "Icon/Mode/5"},
        {AMAGEDDON, "Icon/ModeButton/6", "Icon/Mode/6"},
        {UNLIMITED, ButtonModeDisplay::kAuthoredBackground, ButtonModeDisplay::kAuthoredIcon},
        {OPENFACEGAME, ButtonModeDisplay::kAuthoredBackground, ButtonModeDisplay::kAuthoredIcon},
    };
    for (const Case& c : cases) {
        StaticData::gameMode = c.mode;
        auto& display = loop().Spawn<ButtonModeDisplay>();
        // One frame has to pass before images() can be read, because the display picks its
        // pictures at its first frame and not in Spawn.
        loop().StepFrames(1, 1.0 / 60);
        EXPECT_EQ(display.images()->background->spriteStd(), c.background) << c.mode;
        EXPECT_EQ(display.images()->icon->spriteStd(), c.icon) << c.mode;
        display.Destroy();
    }
}

TEST_F(ModeDisplay, ReadsTheModeWhenItsSceneStartsNotWhenItIsBuilt) {
    StaticData::gameMode = QUICK;
    QObject screen;
    auto& display = loop().Spawn<ButtonModeDisplay>(&screen);
    // Changed between Spawn and the first frame: a mode read while building would give
    // Icon/Mode/1, the late read gives Icon/Mode/3.
    StaticData::gameMode = BLIZT;
    loop().StepFrames(1, 1.0 / 60);
    EXPECT_EQ(display.images()->parent(), &screen);
    EXPECT_EQ(display.images()->icon->spriteStd(), "Icon/Mode/3");
}

TEST_F(ModeDisplay, AScreenGoneBeforeTheSceneStartsIsLeftAlone) {
    auto* screen = new QObject;
    auto& display = loop().Spawn<ButtonModeDisplay>(screen);
    // Deletes the parent while the display still waits for its first frame. The null images()
    // below shows that no pictures were built for the dead parent.
    delete screen;
    loop().StepFrames(1, 1.0 / 60);
    EXPECT_EQ(display.images(), nullptr);
}

}  // namespace
