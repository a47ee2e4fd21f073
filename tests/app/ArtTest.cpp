/*
 * Checks the drawn pictures of the game through two entry points. Most tests ask Art::Render for a
 * path directly and compare sizes, pixels or nullness, with Art::NaturalSize as the reference for
 * the default size. The two helpers reduce a picture to one number, its visible height or its
 * lightness, so tests can assert relations between pictures instead of exact pixels. The last test
 * goes through Platform::Pictures instead, which needs the art providers registered first and
 * cleared afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <nlohmann/json.hpp>
#include <string>

#include "art/ArtPainter.h"
#include "art/ArtProvider.h"
#include "platform/Resources.h"
#include "platform/image/Pictures.h"

namespace {

// Rows from the top to the bottom that hold any visible pixel.
int InkHeight(const QImage& img) {
    // -1 means no visible row yet. Rows 10 to 49 give 49 - 10 + 1 = 40, and empty rows between
    // them count too; a picture with no alpha above 128 gives 0.
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(img.pixel(x, y)) > 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// Mean lightness of the opaque pixels.
double MeanLightness(const QImage& img) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Partly transparent pixels, such as smoothed edges, would blur the comparison, so
            // they count neither in the sum nor in n.
            if (qAlpha(p) < 255) continue;
            sum += QColor(p).lightnessF();
            ++n;
        }
    return n ? sum / n : 0;
}

}  // namespace

TEST(Art, EveryKindAndDesignDrawsAtItsNaturalSize) {
    for (const QString& path : Art::SamplePaths()) {
        const QImage img = Art::Render(path);
        ASSERT_FALSE(img.isNull()) << path.toStdString();
        EXPECT_EQ(img.size(), Art::NaturalSize(path)) << path.toStdString();
        // Counts as empty only when all three hold. Pixel value 0 includes the alpha byte, so an
        // opaque black centre (0xff000000) already passes. The trip through Alpha8 drops the
        // colours and leaves InkHeight only the coverage.
        EXPECT_FALSE(img.allGray() && img.pixel(img.width() / 2, img.height() / 2) == 0 &&
                     InkHeight(img.convertToFormat(QImage::Format_Alpha8)
                                   .convertToFormat(QImage::Format_ARGB32)) == 0)
            << path.toStdString() << " is empty";
    }
}

TEST(Art, PathsThatNameNothingGiveNoPicture) {
    for (const char* path :
         {"", "Skin", "Skin/Chess/3/BEmperor", "Skin/Chess/x/BQueen", "Skin/Chess/3/QKing",
          "Skin/Chess/-1/WKing", "Avatar/Com/0", "Avatar/Com/13", "Icon/Rarity/6", "Icon/Level/13",
          "Icon/Nothing", "Effect/Nothing", "Skin/Carpet/img_BoardB1", "Music/Theme"}) {
        EXPECT_TRUE(Art::Render(QString::fromLatin1(path)).isNull()) << path;
        // An invalid QSize has a negative side; 0 x 0 would count as valid and fail here.
        EXPECT_FALSE(Art::NaturalSize(QString::fromLatin1(path)).isValid()) << path;
    }
}

TEST(Art, SamePathAlwaysGivesTheSamePicture) {
    for (const char* path : {"Skin/Chess/3/BQueen", "Skin/BackgroundGameplay/img_BG_Night",
                             "Skin/BoardGameplay/img_BoardSS2", "Avatar/Com/7"}) {
        EXPECT_EQ(Art::Render(QString::fromLatin1(path)), Art::Render(QString::fromLatin1(path)))
            << path;
    }
}

// A side of 0 is derived from the natural shape: height 128 gives width 128 * 540 / 960 = 72. With
// both sides given, the result has exactly that size.
TEST(Art, RequestedSizeIsHonouredAndOneSideKeepsTheShape) {
    EXPECT_EQ(Art::Render(QStringLiteral("Skin/Chess/0/WKing"), QSize(64, 64)).size(),
              QSize(64, 64));
    // Backgrounds are 540 x 960: asking only for the height keeps that shape.
    EXPECT_EQ(Art::Render(QStringLiteral("Skin/BackgroundGameplay/0"), QSize(0, 128)).size(),
              QSize(72, 128));
    EXPECT_EQ(Art::Render(QStringLiteral("Icon/Gold"), QSize(1, 1)).size(), QSize(1, 1));
}

TEST(Art, PiecesKeepTheirProportionsAndColours) {
    for (int set = 0; set < Art::kPieceSetDesigns; ++set) {
        const QString base = QStringLiteral("Skin/Chess/%1/").arg(set);
        const QImage king = Art::Render(base + "WKing");
        const QImage pawn = Art::Render(base + "WPawn");
        // One scale per set: the pawn stays visibly smaller than the king.
        EXPECT_GT(InkHeight(king), InkHeight(pawn) + 2) << "set " << set;
        EXPECT_GT(MeanLightness(Art::Render(base + "WQueen")),
                  MeanLightness(Art::Render(base + "BQueen")))
            << "set " << set;
    }
    // A bare colour letter (a promotion to an unknown type) still shows a piece: the pawn.
    EXPECT_EQ(Art::Render(QStringLiteral("Skin/Chess/2/B")),
              Art::Render(QStringLiteral("Skin/Chess/2/BPawn")));
}

TEST(Art, SkinsOfTheCatalogueLookDifferent) {
    // QImage compares contents, and two null images are equal, so this also fails if neither path
    // draws.
    EXPECT_NE(Art::Render(QStringLiteral("Skin/BoardGameplay/img_BoardB1")),
              Art::Render(QStringLiteral("Skin/BoardGameplay/img_BoardB2")));
    EXPECT_NE(Art::Render(QStringLiteral("Skin/BackgroundGameplay/img_BG_Forest")),
              Art::Render(QStringLiteral("Skin/BackgroundGameplay/img_BG_Ocean")));
    EXPECT_NE(Art::Render(QStringLiteral("Skin/Chess/1/WKnight")),
              Art::Render(QStringLiteral("Skin/Chess/2/WKnight")));
    // A skin the catalogue does not know yet still gets a picture.
    EXPECT_FALSE(Art::Render(QStringLiteral("Skin/BoardGameplay/img_BoardNew9")).isNull());
}

// Every picture path the stored catalogue names, and every piece of every set, resolves through
// the platform's picture lookup.
TEST(Art, EveryPathTheCatalogueNamesResolves) {
    Art::RegisterPictureProviders();
    const auto text = Platform::Resources::LoadText("Skin.json");
    ASSERT_TRUE(text.has_value());
    const auto skin = nlohmann::json::parse(*text);
    int paths = 0;
    for (const char* array : {"BG", "BoardSkin", "ChessSkin"}) {
        // The parsed JSON is const, where [] on a missing key is undefined behaviour, so contains
        // has to come before each lookup here and below.
        ASSERT_TRUE(skin.contains(array)) << array;
        for (const auto& element : skin[array]) {
            for (const char* key : {"path", "pathGameplay", "pathPreview"}) {
                if (!element.contains(key)) continue;
                const std::string path = element[key].get<std::string>();
                EXPECT_FALSE(Platform::Pictures::Load(path).isNull()) << path;
                ++paths;
            }
        }
    }
    // Without this, a catalogue with empty arrays would pass with nothing loaded.
    EXPECT_GT(paths, 0);
    for (const auto& element : skin["ChessSkin"]) {
        const int id = element["ID"].get<int>();
        for (const char* colour : {"W", "B"})
            for (const char* piece : {"Pawn", "Bishop", "Knight", "Rook", "Queen", "King"}) {
                const std::string path = "Skin/Chess/" + std::to_string(id) + "/" + colour + piece;
                EXPECT_FALSE(Platform::Pictures::Load(path).isNull()) << path;
            }
    }
    // The providers are shared by the whole process, so they are removed before another test runs.
    Platform::Pictures::ClearProviders();
}
