/*
 * Subscribes a preview piece to one skin event, rebuilds its picture path on every event and
 * unsubscribes on destruction.
 */
#include "board/ChessPiecePreview.h"

ChessPiece::~ChessPiece() {
    // The listener captures this, so it must be gone before the object is; the event has to
    // outlive a subscribed preview.
    if (subscribed != nullptr) subscribed->RemoveListener(listener);
}

void ChessPiece::OnEnable(SkinChangedEvent& pieceSkinChanged) {
    if (subscribed != nullptr) return;
    subscribed = &pieceSkinChanged;
    listener =
        pieceSkinChanged.AddListener([this](const std::string& folder) { OnSkinChanged(folder); });
}

void ChessPiece::OnSkinChanged(const std::string& skinFolder) {
    avatar = skinFolder + "/" + SpriteName(side, type);
}

std::string ChessPiece::SpriteName(ChessSide pieceSide, ChessType pieceType) {
    static constexpr const char* names[] = {"Pawn", "Rook", "Knight", "Bishop", "Queen", "King"};
    const auto index = static_cast<int>(pieceType);
    return std::string(pieceSide == ChessSide::W ? "W" : "B") +
           (index >= 0 && index <= 5 ? names[index] : "Pawn");
}
