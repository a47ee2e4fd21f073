/*
 * Keeps the menu tests apart by resetting the platform singletons, StaticData and the locale both
 * before and after a test. A derived suite that overrides SetUp or TearDown must therefore call
 * the base version too. Suites spawn their components on loop() and move time with Run or
 * StepFrames, so nothing waits for a real clock. Plays() turns the silent audio sources into
 * counts that a test can check.
 */
#pragma once
// A fresh data folder with the stored records loaded, a silent audio controller whose sounds
// can be counted, and the locale forgotten, for each test of the menus.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "data/LoadData.h"
#include "data/StaticData.h"
#include "menus/Locale.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/Testing.h"
#include "services/audio/AudioController.h"

class MenusFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Platform::ResetPlatformForTest();
        Platform::Device::SetPersistentDataPath(dir_.path().toStdString());
        Platform::Device::SetLanguageOverride("English");
        Platform::Resources::SetOverrideFolder(PAWNWICK_TEST_RESOURCES);
        StaticData::ResetToDefaults();
        Quenrix::QSDK::Locale::Reset();
        loop().Spawn<AudioController>(std::make_shared<SilentAudioBackend>());
        LoadData loader;
        loader.LoadDatas();
        ASSERT_TRUE(StaticData::userData.has_value());
        ASSERT_TRUE(StaticData::gameSetting.has_value());
    }
    void TearDown() override {
        Platform::ResetPlatformForTest();
        StaticData::ResetToDefaults();
        Quenrix::QSDK::Locale::Reset();
    }

    static Platform::FrameLoop& loop() { return Platform::FrameLoop::Instance(); }
    static Platform::PlayerPrefs& prefs() { return Platform::PlayerPrefs::Instance(); }
    static void Run(double seconds) { loop().Advance(seconds); }
    // Gives -1 without an audio controller and 0 when the sound has no silent source, so a test
    // that expects 0 plays still fails if the controller is missing.
    static int Plays(const std::string& sfx) {
        if (!AudioController::instance) return -1;
        auto* source = dynamic_cast<SilentAudioSource*>(AudioController::instance->FindSfx(sfx));
        return source ? source->playCount() : 0;
    }
    std::string folder() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};
