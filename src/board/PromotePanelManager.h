// The panel that offers the promotion pieces in the player's colour.
#pragma once

#include <string>

class PromotePanelManager {
public:
    std::string imgEffPawn;
    std::string imgKnight;
    std::string imgRock;
    std::string imgBishop;
    std::string imgQueen;
    bool active = false;

    void LoadPieceSkin(int style, bool white);
    static std::string GetSpriteByType(int type, int style, bool white);
};
