// The game's artwork, drawn on demand from a resource path. Every picture is computed from the
// path alone (fixed palettes, seeded patterns, glyphs of fonts the system ships), so the same
// path always gives the same picture.
//
// Paths (N is a whole number; NAME a skin name of the catalogue, e.g. img_BoardB1; a number in
// place of NAME picks the design directly, an unknown name gets a stable design of its own):
//   Skin/Chess/N/<W|B><Pawn|Bishop|Knight|Rook|Queen|King>  piece of set N at its natural size
//   Skin/Chess/N/<W|B>                                      bare colour letter: the set's pawn
//   Skin/Chess/N, Skin/ChessShop/NAME, Skin/ChessPreview/NAME   a card showing the set
//   Skin/BoardGameplay/NAME   the 8x8 squares edge to edge (a1 dark, bottom left): the game board
//   Skin/Board/NAME, Skin/BoardPreview/NAME   the same board in its frame (shop, previews)
//   Skin/BackgroundGameplay/NAME   portrait background     Skin/Background/NAME   its card
//   Avatar/Com/L   computer avatar of level L (1..12)      Avatar/Player   default player avatar
//   Icon/Rarity/R  rarity gem R (0..5)    Icon/Level/L  level badge L (1..12)
//   Icon/Mode/M    time-mode icon of GameMode M (0 Basic, 1 Quick, 2 Unlimited, 3 Blitz, 4..7)
//   Icon/Gold, Icon/Elo, Icon/Quest, Icon/Shop, Icon/Skin, Icon/Setting, Icon/History,
//   Icon/Back, Icon/Undo, Icon/Redo, Icon/Flag, Icon/Play, Icon/Close, Icon/Lock
//   Effect/Light (rotating rays), Effect/Star, Effect/Hint, Effect/Capture, Effect/Check,
//   Effect/LastMove
// A leading "/", a "Resources/" prefix and a ".png" suffix are ignored.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Art {

// Natural size of the picture at path, or an invalid size when the path names nothing.
QSize NaturalSize(const QString& path);

// The picture at path, drawn at size (the natural size when size is empty). A null image when the
// path names nothing.
QImage Render(const QString& path, QSize size = {});

// A representative list of paths, one per kind and design, for tools and tests.
QStringList SamplePaths();

// How many distinct designs exist of each skin kind.
constexpr int kPieceSetDesigns = 8;
constexpr int kBoardDesigns = 8;
constexpr int kBackgroundDesigns = 7;

}  // namespace Art
