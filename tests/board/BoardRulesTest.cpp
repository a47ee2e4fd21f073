// Board indexing, piece sprites, attack patterns and the insufficient-material test.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <vector>

#include "../rules/TestBoards.h"
#include "BoardFixture.h"
#include "board/ChessCommon.h"
#include "board/ChessPiecePreview.h"
#include "board/Piece.h"
#include "board/PromotePanelManager.h"

TEST(ChessCommon, IndicesAndTexts) {
    EXPECT_EQ(ChessCommon::ConvertIndexToString(0), "a1");
    EXPECT_EQ(ChessCommon::ConvertIndexToString(63), "h8");
    EXPECT_EQ(ChessCommon::ConvertIndexToString(12), "e2");
    EXPECT_EQ(ChessCommon::GetIndexFromMove("h8"), 63);
    EXPECT_EQ(ChessCommon::GetIndexFromMove("e2-e4"), 12);
    EXPECT_EQ(ChessCommon::GetStringMove(12, 28), "e2-e4");
    EXPECT_THROW(ChessCommon::ConvertIndexToString(64), std::invalid_argument);
    EXPECT_THROW(ChessCommon::GetIndexFromMove("i1"), std::invalid_argument);
    const std::pair<int, const char*> letters[] = {{0, "q"}, {1, "b"}, {2, "n"},
                                                   {3, "r"}, {4, "q"}, {5, "q"}};
    for (const auto& [type, letter] : letters) EXPECT_EQ(ChessCommon::getPieceString(type), letter);
    std::vector<int> list;
    ChessCommon::AddBoundItemToList(list, 7, 7);
    ChessCommon::AddBoundItemToList(list, 8, 0);
    ChessCommon::AddBoundItemToList(list, 0, -1);
    EXPECT_EQ(list, std::vector<int>{63});
}

TEST(PieceSprites, PathsByColourTypeAndSkin) {
    Piece piece;
    piece.color = BLACK;
    piece.type = QUEEN;
    piece.SetPieceSprite(3, 5);
    EXPECT_EQ(piece.sprite, "Skin/Chess/3/BQueen");
    piece.color = WHITE;
    piece.type = PAWN;
    piece.SetPieceSprite(3, 5);
    EXPECT_EQ(piece.sprite, "Skin/Chess/5/WPawn");
    piece.Promote(4, KNIGHT);
    EXPECT_EQ(piece.type, KNIGHT);
    EXPECT_EQ(piece.sprite, "Skin/Chess/4/WKnight");
    EXPECT_EQ(piece.promoteEffectPlays, 1);

    PromotePanelManager panel;
    panel.LoadPieceSkin(2, false);
    EXPECT_EQ(panel.imgQueen, "Skin/Chess/2/BQueen");
    EXPECT_EQ(panel.imgRock, "Skin/Chess/2/BRook");
    EXPECT_EQ(panel.imgEffPawn, "Skin/Chess/2/BPawn");
    EXPECT_EQ(PromotePanelManager::GetSpriteByType(5, 1, true), "Skin/Chess/1/WKing");
}

namespace {

struct Placed {
    int cell;
    PieceType type;
    PieceColor color;
};

// Loose cells and pieces, without a board controller.
class Layout {
public:
    explicit Layout(std::initializer_list<Placed> placed) {
        for (int i = 0; i < 64; ++i) cells[i].index = i;
        for (const auto& p : placed) {
            pieces.emplace_back();
            Piece& piece = pieces.back();
            piece.cellIndex = p.cell;
            piece.type = p.type;
            piece.color = p.color;
            cells[p.cell].piece = &piece;
        }
    }
    std::vector<int> Attacks(int cell, std::optional<PieceColor> player = WHITE) {
        auto list = cells[cell].piece->getOpponentCanEat(cells, player);
        std::sort(list.begin(), list.end());
        return list;
    }
    Cells cells;

private:
    std::list<Piece> pieces;
};

}  // namespace

TEST(AttackPatterns, RaysKnightsKingsAndPawns) {
    // Rook a1, opposing king a5: the ray passes the king, so a6..a8 stay attacked.
    Layout rook({{0, ROCK, WHITE}, {32, KING, BLACK}});
    EXPECT_EQ(rook.Attacks(0), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 40, 48, 56}));
    // A queen stops before its own piece and on an opposing one.
    Layout queen({{27, QUEEN, WHITE}, {35, PAWN, WHITE}, {29, KNIGHT, BLACK}});
    const auto q = queen.Attacks(27);
    EXPECT_EQ(std::count(q.begin(), q.end(), 35), 0);
    EXPECT_EQ(std::count(q.begin(), q.end(), 43), 0) << "blocked behind the own pawn";
    EXPECT_EQ(std::count(q.begin(), q.end(), 29), 1);
    EXPECT_EQ(std::count(q.begin(), q.end(), 30), 0) << "a knight stops the ray";
    // A knight in the corner attacks two cells; one of its own pieces there removes one.
    EXPECT_EQ(Layout({{0, KNIGHT, BLACK}}).Attacks(0), (std::vector<int>{10, 17}));
    EXPECT_EQ(Layout({{0, KNIGHT, BLACK}, {10, PAWN, BLACK}}).Attacks(0), std::vector<int>{17});
    EXPECT_EQ(Layout({{0, KING, WHITE}}).Attacks(0), (std::vector<int>{1, 8, 9}));
    // The player's pawns attack up the board, the computer's down; no controller: all down.
    Layout pawns({{20, PAWN, WHITE}, {44, PAWN, BLACK}});
    EXPECT_EQ(pawns.Attacks(20, WHITE), (std::vector<int>{27, 29}));
    EXPECT_EQ(pawns.Attacks(44, WHITE), (std::vector<int>{35, 37}));
    EXPECT_EQ(pawns.Attacks(20, std::nullopt), (std::vector<int>{11, 13}));
    EXPECT_EQ(Layout({{15, PAWN, WHITE}}).Attacks(15, WHITE), std::vector<int>{22});

    Layout danger({{4, KING, WHITE}, {60, ROCK, BLACK}, {12, PAWN, WHITE}});
    EXPECT_FALSE(King::CheckCellDanger(4, danger.cells, WHITE, WHITE)) << "pawn shields the king";
    EXPECT_TRUE(King::CheckCellDanger(20, danger.cells, WHITE, WHITE));
}

class InsufficientMaterial : public BoardFixture {};

TEST_F(InsufficientMaterial, Table) {
    struct Case {
        const char* fen;
        bool draw;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", true},       // king against king
        {"4k3/8/8/8/8/8/8/2B1K3 w - -", true},     // king and bishop against king
        {"4k3/8/8/8/8/8/8/1N2K3 w - -", true},     // king and knight against king
        {"1n2k3/8/8/8/8/8/8/4K3 w - -", true},     // the other side's knight
        {"4k3/8/8/8/8/8/4P3/4K3 w - -", false},    // a pawn rules the draw out
        {"4k3/8/8/8/8/8/8/1N2KN2 w - -", false},   // two knights
        {"4k3/8/8/8/8/8/8/R3K3 w - -", false},     // rook
        {"4k3/8/8/8/8/8/8/2B1KN2 w - -", false},   // bishop and knight
        {"2b1k3/8/8/8/8/8/8/3BK3 w - -", true},    // bishops on squares of one colour
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - -", false},  // bishops on both square colours
        {"4k3/8/8/8/8/8/B7/2B1K3 w - -", false},   // two bishops of one side, both colours
        {"4k3/8/8/8/8/4B3/8/2B1K3 w - -", true},   // two bishops, one square colour
        {"1n2k3/8/8/8/8/8/8/1N2K3 w - -", false},  // knight against knight
    };
    for (const auto& c : cases) {
        for (PieceColor player : {WHITE, BLACK}) {
            Start(player, TarnChessTest::BoardFromFen(c.fen));
            EXPECT_EQ(board.CheckDraw(), c.draw) << c.fen << " player " << player;
        }
    }
}

TEST(ChessPiecePreview, FollowsThePieceSkinEvent) {
    ChessPiece::SkinChangedEvent skinChanged;
    ChessPiece knight(ChessType::Knight, ChessSide::W);
    ChessPiece queen(ChessType::Queen, ChessSide::B);
    knight.OnEnable(skinChanged);
    knight.OnEnable(skinChanged);  // only the first activation subscribes
    queen.OnEnable(skinChanged);
    EXPECT_EQ(skinChanged.ListenerCount(), 2u);
    skinChanged.Invoke("Skin/Chess/3");
    EXPECT_EQ(knight.avatar, "Skin/Chess/3/WKnight");
    EXPECT_EQ(queen.avatar, "Skin/Chess/3/BQueen");
    {
        ChessPiece rook(ChessType::Rook, ChessSide::B);
        rook.OnEnable(skinChanged);
    }
    EXPECT_EQ(skinChanged.ListenerCount(), 2u) << "a destroyed preview leaves the event";
    skinChanged.Invoke("Skin/Chess/1");
    EXPECT_EQ(knight.avatar, "Skin/Chess/1/WKnight");
}
