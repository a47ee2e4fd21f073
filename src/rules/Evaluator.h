// A plain minimax search over the rules board, scoring positions by material.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "rules/ChessBoard.h"
#include "rules/ChessMove.h"

namespace TarnChess {

// One node of the search tree.
class EvaluatedMove {
public:
    EvaluatedMove(std::optional<ChessMove> move, BoardPtr resultingState, EvaluatedMove* previous);

    const std::optional<ChessMove>& Move() const { return move; }
    const BoardPtr& ResultingState() const { return resultingState; }

    // Non-owning; the parent owns its children through Next.
    EvaluatedMove* Previous = nullptr;
    std::vector<std::shared_ptr<EvaluatedMove>> Next;
    std::int16_t BestNextMoveValue = 0;
    std::uint8_t MateDepth = 0;
    std::int32_t AccumulatedMoveValues = 0;

    // The first move of this line (the node just below the root).
    const EvaluatedMove* GetRoot() const;
    std::size_t Hash() const;

private:
    std::optional<ChessMove> move;
    BoardPtr resultingState;
};

class Evaluator {
public:
    using Progress = std::function<void(std::int32_t current, std::int32_t max)>;

    // The chosen move for the side to move; board must have a legal move and depth be >= 1.
    static ChessMove GetBestMove(const BoardPtr& board, int depth, const Progress& progress = {});
    static void Minimax(EvaluatedMove& predecessor, int depth, const Progress& progress = {});

    // Replaces the shared generator (seeded from the clock on first use otherwise).
    static void SetRandomEngine(std::mt19937 engine);

private:
    static std::mt19937& Random();
};

}  // namespace TarnChess
