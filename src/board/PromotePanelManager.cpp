/*
 * Fills the promotion panel's five pictures for one style and colour; only the finished paths are
 * kept, so a change of either needs another LoadPieceSkin call.
 */
#include "board/PromotePanelManager.h"

#include "board/ChessCommon.h"

void PromotePanelManager::LoadPieceSkin(int style, bool white) {
    imgEffPawn = GetSpriteByType(PAWN, style, white);
    imgKnight = GetSpriteByType(KNIGHT, style, white);
    imgBishop = GetSpriteByType(BISHOP, style, white);
    imgRock = GetSpriteByType(ROCK, style, white);
    imgQueen = GetSpriteByType(QUEEN, style, white);
}

std::string PromotePanelManager::GetSpriteByType(int type, int style, bool white) {
    return ChessCommon::GetSpritePath(style, white ? WHITE : BLACK, type);
}
