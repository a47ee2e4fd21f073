/*
 * Runs resource lookup and picture loading against real files and in-memory images. The fixture
 * makes a fresh temporary folder for each of its tests and installs it as the override folder, so
 * whatever Write puts there can be found by LoadText and Resolve. The picture tests have no
 * fixture and clear the provider registry by hand. The override folder, the providers and the log
 * sink outlive a single test, so whoever changes one has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/image/Pictures.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pawnwick-res-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so pattern must be a writable buffer and holds the
        // real name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Resources::SetOverrideFolder(folder);
    }
    void TearDown() override {
        Resources::SetOverrideFolder({});
        fs::remove_all(folder);
    }
    void Write(const std::string& rel, const std::string& text) {
        // An output stream does not create missing folders, so the parents come first. For a bare
        // name such as Quest.json the parent is the temporary folder itself, which
        // create_directories accepts as already there.
        fs::create_directories((fs::path(folder) / rel).parent_path());
        // The temporary stream is closed at the end of this statement, so a load on the next line
        // reads the whole text.
        std::ofstream(fs::path(folder) / rel) << text;
    }
    std::string folder;
};
}  // namespace

TEST_F(ResourcesTest, TextAssetsResolveByPathWithOrWithoutExtension) {
    Write("languages/values-en/device_strings.xml", "<resources/>");
    Write("Quest.json", "{\"quest\":1}");
    EXPECT_EQ(Resources::LoadText("languages/values-en/device_strings"), "<resources/>");
    EXPECT_EQ(Resources::LoadText("Quest.json"), "{\"quest\":1}");
    EXPECT_EQ(Resources::LoadText("Quest"), "{\"quest\":1}");
    EXPECT_EQ(Resources::SearchFolders().front(), folder);
}

TEST_F(ResourcesTest, TheOverrideFolderComesFirstAndTheSourceTreeIsSearched) {
    // The project's own resources are found without any set-up ...
    Resources::SetOverrideFolder({});
    const auto shipped = Resources::LoadText("Skin.json");
    ASSERT_TRUE(shipped.has_value());
    EXPECT_NE(shipped->find('{'), std::string::npos);
    EXPECT_TRUE(Resources::Exists("Quest"));
    // ... and a folder set at run time wins over them.
    Resources::SetOverrideFolder(folder);
    // Skin.json was already loaded from the source tree above, so a lookup that kept its first
    // answer would fail the next check.
    Write("Skin.json", "override");
    EXPECT_EQ(Resources::LoadText("Skin.json"), "override");
    EXPECT_EQ(Resources::Resolve("Quest"), Resources::Resolve("Quest.json"));
}

TEST_F(ResourcesTest, MissingOrEscapingPathsAreReportedNotFatal) {
    Write("secret.txt", "x");
    int warnings = 0;
    Log::SetSink([&](Log::Level l, std::string_view) { warnings += l == Log::Level::Warning; });
    EXPECT_EQ(Resources::LoadText("NoSuch.json"), std::nullopt);
    // This path leaves the folder and comes back to a file that does exist, so the empty result
    // comes from the "../" and not from a missing file.
    EXPECT_EQ(Resources::LoadText("../" + fs::path(folder).filename().string() + "/secret.txt"),
              std::nullopt);
    EXPECT_EQ(Resources::LoadText("/etc/hostname"), std::nullopt);
    EXPECT_EQ(Resources::LoadText(""), std::nullopt);
    Log::SetSink(nullptr);
    // One warning for each refused load: missing, climbing, absolute and empty.
    EXPECT_EQ(warnings, 4);
}

TEST(Pictures, ProvidersServeByLongestPrefixAndMissingPicturesAreNull) {
    Pictures::ClearProviders();
    Pictures::RegisterProvider("Skin/", [](const std::string&, QSize) {
        QImage img(2, 2, QImage::Format_ARGB32);
        img.fill(Qt::red);
        return img;
    });
    // Both prefixes match Skin/Chess/3/BQueen. If the shorter one served it, the picture would be
    // 2 by 2 and red instead of 16 by 16 and black.
    Pictures::RegisterProvider("Skin/Chess/", [](const std::string& path, QSize size) {
        QImage img(size.isValid() ? size : QSize(8, 8), QImage::Format_ARGB32);
        img.fill(path.ends_with("BQueen") ? Qt::black : Qt::white);
        return img;
    });
    Log::SetSink([](Log::Level, std::string_view) {});
    const QImage queen = Pictures::Load("Skin/Chess/3/BQueen", QSize(16, 16));
    EXPECT_EQ(queen.size(), QSize(16, 16));
    EXPECT_EQ(queen.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(Pictures::Load("Skin/Board/1").pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(Pictures::Load("Avatar/none").isNull());
    Log::SetSink(nullptr);
    Pictures::ClearProviders();
}

TEST(Pictures, PngRoundTripAndBadFiles) {
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(QColor(10, 20, 30, 128));
    const QImage back = DecodePng(EncodePng(img));
    ASSERT_FALSE(back.isNull());
    // The decoder may return another pixel format, so the result is converted before the two
    // images are compared.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), img);

    const auto file = fs::temp_directory_path() / "pawnwick-avatar-test" / "avatar.png";
    // Nothing here creates the parent folder; WritePng has to do it.
    ASSERT_TRUE(WritePng(file.string(), img));
    EXPECT_EQ(ReadPng(file.string()).convertToFormat(QImage::Format_ARGB32), img);
    std::ofstream(file, std::ios::trunc) << "not a png";
    Log::SetSink([](Log::Level, std::string_view) {});
    EXPECT_TRUE(ReadPng(file.string()).isNull());
    EXPECT_TRUE(DecodePng(QByteArray("junk")).isNull());
    EXPECT_FALSE(WritePng(file.string(), QImage()));
    Log::SetSink(nullptr);
    fs::remove_all(file.parent_path());
}
