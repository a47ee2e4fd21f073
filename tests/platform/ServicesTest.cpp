/*
 * Checks the logging and device services, whose settings are shared by the whole process. Each
 * test therefore undoes what it changes: the log tests restore the sink, file, level and stderr
 * output they touched, and the device test resets its overrides at both ends. Temporary names
 * contain the process id, so test runs side by side do not share files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Log.h"

using namespace Platform;
namespace fs = std::filesystem;

TEST(Log, SwitchAndLevelDecideWhatIsWritten) {
    std::vector<std::string> lines;
    Log::SetStderrEnabled(false);
    Log::SetSink([&](Log::Level l, std::string_view m) {
        lines.push_back(std::string(Log::LevelName(l)) + ":" + std::string(m));
    });
    Log::Debug("hidden by level");
    Log::Info(Log::Cat("loaded ", 3, " keys"));
    Log::SetMinimumLevel(Log::Level::Warning);
    Log::Info("hidden");
    Log::Error("shown");
    Log::SetEnabled(false);
    // Even an error is dropped now: the switch overrides the level.
    Log::Error("switched off");
    Log::SetEnabled(true);
    Log::SetMinimumLevel(Log::Level::Info);
    // The sink holds a reference to lines, so it has to be removed before this function returns.
    Log::SetSink(nullptr);
    Log::SetStderrEnabled(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"info:loaded 3 keys", "error:shown"}));
}

TEST(Log, FileOutputAppendsLines) {
    const auto file = fs::temp_directory_path() / ("pawnwick-log-" + std::to_string(getpid()));
    Log::SetStderrEnabled(false);
    ASSERT_TRUE(Log::SetFile(file.string()));
    Log::Warning("first");
    Log::Info("second");
    // An empty path ends the file output, so the next message stays out of the text read back
    // below.
    Log::SetFile({});
    Log::Info("not in the file");
    Log::SetStderrEnabled(true);
    std::string text;
    ASSERT_TRUE(Device::ReadFile(file.string(), text));
    EXPECT_EQ(text, "[warning] first\n[info] second\n");
    fs::remove(file);
}

TEST(Device, FactsHaveSoundDefaultsAndOverrides) {
    Device::ResetOverrides();
    EXPECT_EQ(Device::ApplicationVersion(), "1.0.0");
    EXPECT_GT(Device::SystemMemorySizeMb(), 0);
    EXPECT_FALSE(Device::Language().empty());
    Device::SetLanguageOverride("Vietnamese");
    EXPECT_EQ(Device::Language(), "Vietnamese");
    EXPECT_EQ(fs::path(Device::PersistentDataPath()).filename(), "Pawnwick");
    Device::SetPersistentDataPath("/tmp/elsewhere");
    EXPECT_EQ(Device::PersistentDataPath(), "/tmp/elsewhere");

    EXPECT_EQ(Device::SafeArea(), (Rect{0, 0, 1080, 1920}));  // follows the screen by default
    Device::SetScreen(1080, 2400);
    EXPECT_EQ(Device::SafeArea(), (Rect{0, 0, 1080, 2400}));
    // An explicit area replaces the one derived from the screen. Here it leaves 80 free at each
    // end: 80 + 2240 + 80 = 2400.
    Device::SetSafeArea({0, 80, 1080, 2240});
    EXPECT_FLOAT_EQ(Device::SafeArea().height, 2240);

    std::vector<std::string> opened;
    int quits = 0;
    Device::SetOpenUrlHandler([&](const std::string& u) { opened.push_back(u); });
    Device::SetQuitHandler([&] { ++quits; });
    Device::OpenUrl("market://details?id=x");
    Device::Quit();
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=x"});
    EXPECT_EQ(quits, 1);
    // Also drops the two handlers, which refer to locals of this test.
    Device::ResetOverrides();
    Device::Quit();  // no handler: logged only
    EXPECT_EQ(quits, 1);
}

TEST(Device, FilesAreWrittenWholeOrReportedAsFailures) {
    const auto dir = fs::temp_directory_path() / ("pawnwick-files-" + std::to_string(getpid()));
    const std::string file = (dir / "sub" / "avatar.bin").string();
    // The length is given because the data contains a zero byte, where a string built from the
    // bare literal would end after four bytes.
    const std::string bytes("\x89PNG\0\r\n", 7);
    ASSERT_TRUE(Device::WriteFile(file, bytes));
    std::string back;
    ASSERT_TRUE(Device::ReadFile(file, back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    Log::SetSink([](Log::Level, std::string_view) {});
    EXPECT_FALSE(Device::ReadFile((dir / "missing").string(), back));
    // The parent here is a regular file and cannot become a folder, so the write has to report
    // false.
    EXPECT_FALSE(Device::WriteFile(file + "/below-a-file", "x"));
    Log::SetSink(nullptr);
    fs::remove_all(dir);
}
