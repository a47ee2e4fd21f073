// The pictures of every skin, by kind and "ID": the one place that turns a skin ID into the
// picture a screen shows (shop rows, skin carousels, previews, the match screen and the history
// replay). Built from the shipped skin catalogue, whose IDs are positions.
#pragma once

#include <string>
#include <vector>

namespace Shop {

enum class SkinKind { Background = 0, Board = 1, Pieces = 2 };

class SpriteManager {
public:
    // The process-wide registry, built from the shipped "Skin.json" on first use.
    static const SpriteManager& Instance();
    // A registry of the given catalogue text (tests, benchmarks).
    explicit SpriteManager(const std::string& catalogueText);

    std::vector<std::string> lstBGShop;         // shop rows and carousel rows of backgrounds
    std::vector<std::string> lstBoardShop;      // shop rows and carousel rows of boards
    std::vector<std::string> lstChessShop;      // shop rows of piece sets
    std::vector<std::string> lstChessSkin;      // skin-screen carousel rows of piece sets
    std::vector<std::string> lstBGPreview;      // background previews, match and replay
    std::vector<std::string> lstBoardGameplay;  // board previews, match and replay
    std::vector<std::string> lstChessGameplay;  // piece-set previews

    // The picture of list at id, or "" (logged) when the list has no picture there.
    static std::string At(const std::vector<std::string>& list, int id);
    static bool Has(const std::vector<std::string>& list, int id) {
        return id >= 0 && static_cast<std::size_t>(id) < list.size() && !list[id].empty();
    }
    // The shop row picture and the skin carousel row picture of a kind.
    const std::vector<std::string>& ShopList(SkinKind kind) const;
    const std::vector<std::string>& CarouselList(SkinKind kind) const;

    // The last path segment of a board's picture, e.g. "img_BoardS2" (piece layout tests).
    std::string BoardName(int id) const;

    // What a board drawn with a record's skins shows (match screen, replay, previews).
    struct BoardSkins {
        std::string background;  // portrait background picture
        std::string board;       // the 8×8 board picture
        int pieceSet = 0;        // folder number under "Skin/Chess/"
        std::string boardName;   // last segment of the board picture
    };
    BoardSkins ForRecord(int background, int board, int pieceSet) const;
    // A piece picture of set pieceSet: type PAWN 0, BISHOP 1, KNIGHT 2, ROCK 3, QUEEN 4, KING 5;
    // color WHITE 0, BLACK 1.
    static std::string PieceSprite(int pieceSet, int type, int color);
};

}  // namespace Shop
