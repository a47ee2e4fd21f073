/*
 * Drives one AudioController, spawned in a private frame loop, through its sound groups, volumes,
 * playback, mute toggles, scene changes and the sound hook of the rules. The controller publishes
 * itself through a static instance pointer, and the volume stores and the hook are global too, so
 * the fixture clears them around each test. Tests call the controller directly and then read the
 * state of its sources, which count their plays and stops. Tests that destroy objects or change
 * scenes step the loop before they check the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/SceneManager.h"
#include "rules/Hooks.h"
#include "services/audio/AudioController.h"

namespace {

// The cast is unchecked, so s must be non-null and point to a SilentAudioSource; the tests need
// that type for playCount and stopCount.
SilentAudioSource& Silent(IAudioSource* s) {
    return *static_cast<SilentAudioSource*>(s);
}

class AudioControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A controller that finds an instance already set is discarded, so a pointer left by an
        // earlier test must go before this one is spawned.
        AudioController::instance = nullptr;
        AudioController::storeSfxVolume = nullptr;
        AudioController::storeBgmVolume = nullptr;
        audio = &loop.Spawn<AudioController>();
        ASSERT_EQ(AudioController::instance, audio);
    }
    void TearDown() override {
        // The stores may hold lambdas that capture a test's local vectors by reference. Those
        // vectors are gone by now, so the lambdas must go too.
        AudioController::storeSfxVolume = nullptr;
        AudioController::storeBgmVolume = nullptr;
        // The hook is global to the rules and would otherwise still be installed when the next
        // test begins.
        TarnChess::SetSoundRequestHook(nullptr);
    }
    // Owns the controller; audio is only a borrowed pointer to it.
    Platform::FrameLoop loop;
    AudioController* audio = nullptr;
};

}  // namespace

TEST_F(AudioControllerTest, EveryCatalogueNameHasASourceInItsGroup) {
    EXPECT_EQ(audio->listSfx.size(), AudioController::DefaultSfxNames().size());
    EXPECT_EQ(audio->listBgm.size(), 3u);
    for (const auto& n : AudioController::DefaultSfxNames()) {
        ASSERT_NE(audio->FindSfx(n), nullptr) << n;
        EXPECT_EQ(audio->FindBgm(n), nullptr) << n;  // groups do not mix
    }
    EXPECT_EQ(audio->listBgm[0]->name(), "chessoffline_bgm_menu1_10");
}

TEST_F(AudioControllerTest, VolumesApplyAQuarterAndSetTheMuteFlag) {
    struct Case {
        float volume;
        float source;
        bool muted;
    };
    // The source volume is the setting divided by four, so 2 gives 0.5 and 1 gives 0.25. A
    // negative setting is clamped: -1 gives 0 and counts as muted, just as 0 does.
    for (const Case c : {Case{4, 1.0f, false}, Case{2, 0.5f, false}, Case{1, 0.25f, false},
                         Case{0, 0.0f, true}, Case{-1, 0.0f, true}}) {
        audio->SetVolumeBgm(c.volume);
        audio->SetVolumeSfx(c.volume);
        EXPECT_EQ(audio->isMuteBgm, c.muted) << c.volume;
        EXPECT_EQ(audio->isMuteSfx, c.muted) << c.volume;
        for (IAudioSource* s : audio->listBgm) EXPECT_FLOAT_EQ(s->volume(), c.source) << c.volume;
        for (IAudioSource* s : audio->listSfx) EXPECT_FLOAT_EQ(s->volume(), c.source) << c.volume;
    }
}

TEST_F(AudioControllerTest, EffectsRestartRatherThanLayerAndUnknownNamesAreIgnored) {
    IAudioSource* click = audio->FindSfx("sfx_click");
    audio->PlaySfx("sfx_click", false);
    audio->PlaySfx("sfx_click", false);
    // Two plays but one stop: the first play found the source idle, so only the second had
    // something to stop.
    EXPECT_EQ(Silent(click).playCount(), 2);
    EXPECT_EQ(Silent(click).stopCount(), 1);  // stopped before the restart
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FALSE(click->loop());

    audio->PlaySfx("sfx_move", true);
    EXPECT_TRUE(audio->FindSfx("sfx_move")->loop());
    EXPECT_TRUE(click->isPlaying());  // different effects play together
    audio->StopSfx("sfx_move");
    EXPECT_FALSE(audio->FindSfx("sfx_move")->isPlaying());

    audio->PlaySfx("no_such_sound", false);
    audio->StopSfx("no_such_sound");
    audio->PlaySfx("chessoffline_bgm_menu1_10", false);  // music is not an effect
    EXPECT_FALSE(audio->FindBgm("chessoffline_bgm_menu1_10")->isPlaying());
}

TEST_F(AudioControllerTest, OnlyOneMusicPlaysAndAnUnknownNameLeavesSilence) {
    audio->PlayBgm("chessoffline_bgm_menu1_10", true);
    IAudioSource* menu = audio->currentAudioBgm;
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_TRUE(menu->loop());

    audio->PlayBgm("chessoffline_bgm_quick1_10", true);
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_EQ(audio->currentAudioBgm->name(), "chessoffline_bgm_quick1_10");

    // An unknown name still ends the running music: the quick track stops and currentAudioBgm
    // becomes null, so callers must check that pointer before using it.
    audio->PlayBgm("missing_music", true);
    EXPECT_EQ(audio->currentAudioBgm, nullptr);
    for (IAudioSource* s : audio->listBgm) EXPECT_FALSE(s->isPlaying()) << s->name();
}

TEST_F(AudioControllerTest, MuteTogglesFlipBetweenZeroAndTwoAndStoreTheValue) {
    std::vector<float> storedSe, storedBg;
    AudioController::storeSfxVolume = [&](float v) { storedSe.push_back(v); };
    AudioController::storeBgmVolume = [&](float v) { storedBg.push_back(v); };
    audio->SetVolumeSfx(4);
    audio->SetVolumeBgm(3);

    // Muting sends 0 and unmuting sends 2, whatever the volume was before: the 4 set above does
    // not come back, and 2 / 4 gives the 0.5 seen on the source. The 4 is also absent from
    // storedSe, because setting a volume directly does not store it.
    audio->OnClickMuteSfx();
    EXPECT_TRUE(audio->isMuteSfx);
    EXPECT_FLOAT_EQ(audio->FindSfx("sfx_click")->volume(), 0.0f);
    audio->OnClickMuteSfx();
    EXPECT_FALSE(audio->isMuteSfx);
    EXPECT_FLOAT_EQ(audio->FindSfx("sfx_click")->volume(), 0.5f);  // half loudness
    EXPECT_EQ(storedSe, (std::vector<float>{0, 2}));

    audio->OnClickMuteBgm();
    audio->OnClickMuteBgm();
    EXPECT_EQ(storedBg, (std::vector<float>{0, 2}));

    // Without a store the toggle still applies.
    AudioController::storeBgmVolume = nullptr;
    audio->OnClickMuteBgm();
    EXPECT_TRUE(audio->isMuteBgm);
}

TEST_F(AudioControllerTest, TheFirstInstanceSurvivesScenesAndLaterCopiesAreDiscarded) {
    Platform::SceneManager scenes(loop);
    int copies = 0;
    scenes.RegisterScene("UI", [&](Platform::SceneContext& s) {
        s.Add<AudioController>();
        ++copies;
    });
    scenes.RegisterScene("PlayAIScene", [&](Platform::SceneContext& s) {
        s.Add<AudioController>();
        ++copies;
    });
    audio->PlayBgm("chessoffline_bgm_menu1_10", true);
    scenes.LoadSceneImmediately("UI");
    loop.Step(0.0);
    scenes.LoadScene("PlayAIScene");
    // LoadScene is not immediate, unlike the call above, so frames must run before the second
    // scene is built and its extra controller removed.
    loop.StepFrames(2, 0.0);
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(AudioController::instance, audio);
    EXPECT_EQ(loop.ObjectCount(), 1u);
    EXPECT_TRUE(audio->currentAudioBgm->isPlaying());  // music carries on across scenes
}

TEST_F(AudioControllerTest, RulesSoundRequestsReachTheEffects) {
    AudioController::ForwardRulesSounds();
    TarnChess::RequestSound("sfx_move");
    EXPECT_EQ(Silent(audio->FindSfx("sfx_move")).playCount(), 1);
    // The hook stays installed after the controller is gone, so it has to cope with a null
    // instance at each request.
    audio->Destroy();
    loop.Step(0.0);
    EXPECT_EQ(AudioController::instance, nullptr);
    TarnChess::RequestSound("sfx_move");  // no instance: ignored
}
