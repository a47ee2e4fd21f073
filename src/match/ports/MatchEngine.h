// What the match needs of the engine adapter (GameAINewComputer).
#pragma once

#include <string>

class IMatchEngine {
public:
    virtual ~IMatchEngine() = default;
    // Empty text: the standard start with the player as White; otherwise the rules-board text of
    // the position after the computer's first move.
    virtual void StartEngineStockfish(const std::string& boardText) = 0;
    virtual void StartEngineStockfishUndo(const std::string& fen) = 0;
    // Engine squares (a1 = 0 .. h8 = 63) and the engine code of the promotion piece, or 0.
    virtual void MakeMove(int fromSquare, int toSquare, int promoteTo) = 0;
    virtual std::string GetFen() const = 0;
    virtual void SetFen(const std::string& fen) = 0;
    virtual void SetOldMove(const std::string& move) = 0;
    // Asks the engine again for the position it last searched (its answer was unusable).
    virtual void RequestMoveAgain() = 0;
};
