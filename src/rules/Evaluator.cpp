/*
 * Picks a move by building the game tree to a fixed depth and passing scores upwards, black aiming
 * for low values and white for high ones. GetBestMove makes a root node without a move, lets
 * Minimax fill the tree below it, then keeps the root's children that match its best score. Ties
 * are narrowed by MateDepth and the summed board values, and what is still equal is settled by one
 * shared random generator.
 */
#include "rules/Evaluator.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace TarnChess {

namespace {
std::optional<std::mt19937>& SharedRandom() {
    static std::optional<std::mt19937> engine;
    return engine;
}
}  // namespace

EvaluatedMove::EvaluatedMove(std::optional<ChessMove> moveValue, BoardPtr state,
                             EvaluatedMove* previous)
    : Previous(previous), move(std::move(moveValue)), resultingState(std::move(state)) {}

const EvaluatedMove* EvaluatedMove::GetRoot() const {
    // Climbs until the parent carries no move, which marks the top of the tree; called on that top
    // node it returns the node itself.
    const EvaluatedMove* node = this;
    while (node->Previous != nullptr && node->Previous->move.has_value()) node = node->Previous;
    return node;
}

std::size_t EvaluatedMove::Hash() const {
    const std::size_t moveHash = move ? move->Hash() : 0;
    // Mixes in the address of the board, not its content, so the hash follows the board object.
    return moveHash ^ std::hash<const ChessBoard*>{}(resultingState.get());
}

std::mt19937& Evaluator::Random() {
    auto& engine = SharedRandom();
    if (!engine) {
        engine.emplace(static_cast<std::mt19937::result_type>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    return *engine;
}

void Evaluator::SetRandomEngine(std::mt19937 engine) {
    SharedRandom() = std::move(engine);
}

void Evaluator::Minimax(EvaluatedMove& predecessor, int depth, const Progress& progress) {
    const ChessBoard& board = *predecessor.ResultingState();
    const std::int16_t boardValue = board.BoardValue();
    // A board without moves (mate or stalemate) is a leaf whatever its value.
    if (depth <= 0 || board.IsCheckmate()) {
        predecessor.BestNextMoveValue = boardValue;
        return;
    }
    const std::vector<ChessMove>& moves = board.GetValidMoves();
    predecessor.Next.assign(moves.size(), nullptr);
    const bool blackToMove = board.IsBlacksTurn();
    // Starts at the worst score for the side to move; a child that only equals it changes nothing.
    predecessor.BestNextMoveValue = blackToMove ? ChessBoard::MateValue : -ChessBoard::MateValue;
    const std::int16_t winning = blackToMove ? -ChessBoard::MateValue : ChessBoard::MateValue;
    const auto count = static_cast<std::int32_t>(moves.size());
    for (std::int32_t i = 0; i < count; ++i) {
        if (progress) progress(i + 1, count);
        auto child = std::make_shared<EvaluatedMove>(moves[i], board.Move(moves[i]), &predecessor);
        predecessor.Next[i] = child;
        // Progress is not passed down, so only the moves of the top node are reported.
        Minimax(*child, depth - 1);
        // The node's own value is added once per child, while a leaf keeps a sum of 0: a value of
        // 3 with two leaf children gives 6.
        predecessor.AccumulatedMoveValues += boardValue + child->AccumulatedMoveValues;
        if (blackToMove ? child->BestNextMoveValue < predecessor.BestNextMoveValue
                        : child->BestNextMoveValue > predecessor.BestNextMoveValue) {
            predecessor.BestNextMoveValue = child->BestNextMoveValue;
        }
        if (predecessor.BestNextMoveValue == winning) {
            if (child->MateDepth == 0) child->MateDepth = 1;
            predecessor.MateDepth = static_cast<std::uint8_t>(child->MateDepth + 1);
        } else if (child->MateDepth != 0) {
            predecessor.MateDepth = static_cast<std::uint8_t>(child->MateDepth + 1);
        }
    }
}

ChessMove Evaluator::GetBestMove(const BoardPtr& board, int depth, const Progress& progress) {
    EvaluatedMove root(std::nullopt, board, nullptr);
    Minimax(root, depth, progress);
    std::vector<EvaluatedMove*> candidates;
    for (const auto& child : root.Next) {
        // When every move ends at the worst score, all of them match the root's start value, so a
        // lost position still yields a move.
        if (child->BestNextMoveValue == root.BestNextMoveValue) candidates.push_back(child.get());
    }
    if (candidates.empty())
        throw std::invalid_argument(
            "No move to choose: the depth must be at least 1 and the board must have a legal move");
    const bool blackToMove = board->IsBlacksTurn();
    std::stable_sort(candidates.begin(), candidates.end(),
                     [blackToMove](const EvaluatedMove* a, const EvaluatedMove* b) {
                         if (a->MateDepth != b->MateDepth) return a->MateDepth < b->MateDepth;
                         return blackToMove ? a->AccumulatedMoveValues < b->AccumulatedMoveValues
                                            : a->AccumulatedMoveValues > b->AccumulatedMoveValues;
                     });
    // Length of the leading group equal in both sort keys: with the same MateDepth and sums 12,
    // 12, 9 the loop stops at j = 2, and the draw covers indices 0 and 1.
    std::size_t runLength = candidates.size();
    for (std::size_t j = 1; j < candidates.size(); ++j) {
        if (candidates[j]->AccumulatedMoveValues != candidates[j - 1]->AccumulatedMoveValues ||
            candidates[j]->MateDepth != candidates[j - 1]->MateDepth) {
            runLength = j;
            break;
        }
    }
    // The move is returned by value because the tree dies with the local root.
    if (runLength == 1) return *candidates.front()->Move();
    std::uniform_int_distribution<std::size_t> pick(0, runLength - 1);
    return *candidates[pick(Random())]->Move();
}

}  // namespace TarnChess
