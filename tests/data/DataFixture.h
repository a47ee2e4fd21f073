/*
 * Isolates tests that share process-wide state. SetUp points the device at a temporary folder and
 * resets the singletons, and TearDown undoes this before dir_ deletes the folder. Tests reach the
 * store through prefs(), or through reopen() to check what was really saved. A derived fixture
 * with its own SetUp or TearDown must call these too.
 */
#pragma once
// A fresh data folder, preference store and StaticData for each test.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "data/Configs.h"
#include "data/StaticData.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Closed before the path changes, so that the next Instance() opens in the new folder.
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::ResetOverrides();
        Platform::Device::SetPersistentDataPath(folder());
        Platform::Device::SetLanguageOverride("English");
        Platform::Resources::SetOverrideFolder(PAWNWICK_TEST_RESOURCES);
        Platform::SceneManager::Instance().Reset();
        Platform::FrameLoop::Instance().Reset();
        StaticData::ResetToDefaults();
        Configs::BASE_URL.clear();
    }
    void TearDown() override {
        Platform::SceneManager::Instance().Reset();
        Platform::FrameLoop::Instance().Reset();
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::ResetOverrides();
        // Releases a clock that a test has pinned.
        Platform::Clock::Instance().useSystemUtc();
        StaticData::ResetToDefaults();
        Configs::BASE_URL.clear();
    }

    std::string folder() const { return dir_.path().toStdString(); }
    Platform::PlayerPrefs& prefs() { return Platform::PlayerPrefs::Instance(); }
    // Closes and reopens the store, as a new process would see it.
    Platform::PlayerPrefs& reopen() {
        Platform::PlayerPrefs::CloseInstance();
        return Platform::PlayerPrefs::Instance();
    }

private:
    QTemporaryDir dir_;
};
