#pragma once
// What the engine adapter (GameAINewComputer) needs of the game scene's match controller. The
// match controller implements it; tests use a double.

#include <string>

class IGameAIManager {
public:
    virtual ~IGameAIManager() = default;

    // The computer's move as dashed text (e7-e5, e2-e1q; the promotion letter may be lower case)
    // and its promotion as a PieceType code (0 none, 1 bishop, 2 knight, 3 rook, 4 queen). Called
    // on the frame loop, once per hand-over. The text comes straight from the engine: check it
    // against the rules board; when it is not a legal move, call
    // GameAINewComputer::RequestMoveAgain() to have the engine asked again for the same position.
    virtual void DoAIMove(const std::string& bestMove, int promoteTo) = 0;

    // The engine could not be started, or kept dying, after the automatic restarts. `message` is
    // meant for the player (GameAINewComputer::kEngineFailedMessage). Called on the frame loop;
    // no further move will arrive from this engine until the engine side is restarted.
    virtual void OnEngineFailed(const std::string& message) = 0;

    // The engine failed and is being started again (true), or answered again after that (false).
    // Called on the frame loop; the player is shown that the computer is reconnecting meanwhile.
    virtual void OnEngineReconnecting(bool reconnecting) { (void)reconnecting; }
};
