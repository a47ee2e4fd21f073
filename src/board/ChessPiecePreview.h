// A piece picture shown outside the game board (skin previews). It follows the piece-skin
// change event of the skin screens: each event carries a skin folder, and the picture becomes
// folder + "/" + side + type, e.g. "Skin/Chess/3/WKnight".
#pragma once

#include <cstdint>
#include <string>

#include "platform/Event.h"

enum class ChessType { Pawn = 0, Rook = 1, Knight = 2, Bishop = 3, Queen = 4, King = 5 };
enum class ChessSide { W = 0, B = 1 };

class ChessPiece {
public:
    using SkinChangedEvent = Platform::Event<const std::string&>;

    ChessType type = ChessType::Pawn;
    ChessSide side = ChessSide::W;
    // Path of the picture shown.
    std::string avatar;

    ChessPiece() = default;
    ChessPiece(ChessType pieceType, ChessSide pieceSide) : type(pieceType), side(pieceSide) {}
    ~ChessPiece();
    ChessPiece(const ChessPiece&) = delete;
    ChessPiece& operator=(const ChessPiece&) = delete;

    // First activation subscribes to the skin event; later activations change nothing.
    void OnEnable(SkinChangedEvent& pieceSkinChanged);
    void OnSkinChanged(const std::string& skinFolder);
    static std::string SpriteName(ChessSide side, ChessType type);

private:
    SkinChangedEvent* subscribed = nullptr;
    std::uint64_t listener = 0;
};
