/*
 * Builds a large player record and later tells whether a loaded one is whole. FullRecord spreads
 * one generation number over the top-level data and the matches, and its parity over the
 * positions; Generation reads them back and compares. The two must be changed together, or a mixed
 * record could pass or a good one be refused.
 */
#pragma once
// A player record with a full history, shared by the crash tests and the benchmark.

#include <string>

#include "data/UserData.h"

namespace DataSamples {

// Every number that identifies a save carries the generation, so a torn mix of two saves shows.
inline UserData::UserData FullRecord(int generation, int gamesPerMode = 15, int positions = 80) {
    UserData::UserData record;
    record.author = "Pawnwick";
    UserData::Data& d = record.data;
    d.gold = generation;
    d.elo = generation;
    d.displayName = "Tester";
    d.statistic.winRandom = generation;
    d.statistic.lstQuestSended = {0, 1, 2};
    // The pointers let one loop fill the four real lists rather than copies. With the defaults
    // that makes 4 x 15 = 60 matches and 60 x 80 = 4800 positions.
    for (auto* list :
         {&d.history.basic, &d.history.quick, &d.history.blitz, &d.history.unlimited}) {
        for (int g = 0; g < gamesPerMode; ++g) {
            UserData::HistoryMatch m;
            m.id = g;
            m.comLevel = "Knight";
            m.levelOfCom = 4;
            m.result = 1;
            m.time = "12-23  6:15";
            m.gold = generation;
            m.strEloCom = "Elo 400";
            m.strEloPlayer = "Elo 1200";
            m.strNameCom = "Computer";
            m.strNamePlayer = "Tester";
            for (int p = 0; p < positions; ++p) {
                UserData::HistoryBoard b;
                b.fen =
                    "rnbqkbnr\npppppppp\n        \n        \n    P   \n        \nPPPP "
                    "PPP\nRNBQKBNR\n";
                b.curentMove.isMyTurn = p % 2 == 0;
                b.curentMove.cellCheckKing = -1;
                // The remainders keep cells within 0 to 63 however many positions are asked for: p
                // = 70 gives 6 and 490 % 64 = 42.
                b.curentMove.cellFrom = p % 64;
                b.curentMove.cellTo = (p * 7) % 64;
                b.curentMove.typeChessSource = "P";
                b.curentMove.source = {static_cast<std::uint8_t>(p % 8), 4};
                b.curentMove.target = {static_cast<std::uint8_t>((p + 2) % 8), 4};
                // Only the parity is stored, so generations 4 and 6 look alike here; the gold of
                // the match tells those apart.
                b.curentMove.promotion = generation % 2;
                b.iPawnPlayer1 = std::to_string(p % 9);
                b.iQueenPlayer2 = "0";
                m.historyBoards.push_back(b);
                m.historyChessBoard.push_back("e2-e4");
            }
            list->push_back(std::move(m));
        }
    }
    return record;
}

// The generation a loaded record was saved with, or -1 when its parts disagree.
inline int Generation(const UserData::UserData& record) {
    const UserData::Data& d = record.data;
    // Gold serves as the reference for the other fields. Generations should not be negative, since
    // -1 is also the answer for a mixed record.
    int g = d.gold;
    if (d.elo != g || d.statistic.winRandom != g) return -1;
    for (const auto* list :
         {&d.history.basic, &d.history.quick, &d.history.blitz, &d.history.unlimited}) {
        for (const auto& m : *list) {
            if (m.gold != g) return -1;
            for (const auto& b : m.historyBoards)
                if (b.curentMove.promotion != g % 2) return -1;
        }
    }
    return g;
}

}  // namespace DataSamples
