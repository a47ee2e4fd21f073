#pragma once
// Shared helpers for the chess-model tests: FEN reading that fails loudly, perft, and
// seeded random play.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/logic/MoveGen.h"
#include "engine/logic/Position.h"
#include "engine/logic/TextIO.h"

namespace ChessLogicTest {

using ChessLogic::MoveGen;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;
using ChessLogic::UndoInfo;

inline Position Fen(const std::string& fen) {
    auto pos = TextIO::ReadFEN(fen);
    if (!pos) ADD_FAILURE() << "FEN not accepted: " << fen;
    return pos.value_or(Position());
}

inline Stockfish_Move Uci(const std::string& text) {
    auto m = TextIO::UCIstringToMove(text);
    if (!m) ADD_FAILURE() << "UCI move not read: " << text;
    return m.value_or(Stockfish_Move());
}

// Legal-move leaf count by make/unmake on one position.
inline std::uint64_t Perft(Position& pos, int depth) {
    std::vector<Stockfish_Move> moves = MoveGen::LegalMoves(pos);
    if (depth <= 1) return depth == 1 ? moves.size() : 1;
    std::uint64_t nodes = 0;
    UndoInfo undo;
    for (const Stockfish_Move& m : moves) {
        pos.MakeMove(m, undo);
        nodes += Perft(pos, depth - 1);
        pos.UnMakeMove(m, undo);
    }
    return nodes;
}

// Every field that make/unmake must restore, the king squares included.
inline void ExpectSamePosition(const Position& a, const Position& b) {
    EXPECT_TRUE(a.Equals(b)) << TextIO::ToFEN(a) << " vs " << TextIO::ToFEN(b);
    EXPECT_EQ(a.GetKingSq(true), b.GetKingSq(true));
    EXPECT_EQ(a.GetKingSq(false), b.GetKingSq(false));
    EXPECT_EQ(a.ZobristHash(), b.ZobristHash());
}

// FENs reached by seeded random play from a few varied starts; each game runs until mate,
// stalemate or `plies` moves.
inline std::vector<std::string> RandomPlayCorpus(unsigned seed, int games, int plies) {
    static const char* const starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    };
    std::mt19937 rng(seed);
    std::vector<std::string> corpus;
    for (int g = 0; g < games; ++g) {
        Position pos = Fen(starts[g % std::size(starts)]);
        for (int ply = 0; ply < plies; ++ply) {
            std::vector<Stockfish_Move> moves = MoveGen::LegalMoves(pos);
            if (moves.empty()) break;
            pos.MakeMove(moves[rng() % moves.size()]);
            // MakeMove keeps an en-passant square whenever a pawn stands beside; a FEN keeps
            // it only when the capture is legal.
            TextIO::FixupEPSquare(pos);
            corpus.push_back(TextIO::ToFEN(pos));
        }
    }
    return corpus;
}

}  // namespace ChessLogicTest
