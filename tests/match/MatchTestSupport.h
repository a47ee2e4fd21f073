// A match on the fake board with recorded services, and helpers to set up positions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeMatchBoard.h"
#include "data/StaticData.h"
#include "match/GameAIManager.h"

// Reaches the match's private steps to start from a chosen position.
class GameAIManagerTestAccess {
public:
    // Replaces the game with `position` (the player to move when it is the player's colour).
    static void SetPosition(GameAIManager& m, IMatchBoard& board,
                            const TarnChess::BoardPtr& position) {
        // The old records must go first, so that AddHistoryAfterMove below leaves the given
        // position as the single starting record to undo to or count from.
        m.history.Clear();
        m.filing.historyMatch.historyBoards.clear();
        m.curentBoard = position;
        board.InitStartPiece(m.AIColor == WHITE, 0, 0, position.get(), true);
        // The player has the colour the computer does not. With the computer White and Black to
        // move, both sides are true and it is the player's turn; with the computer Black and White
        // to move, both are false and it is again the player's turn.
        const bool playerToMove = position->IsBlacksTurn() == (m.AIColor == WHITE);
        board.SetMyTurn(playerToMove);
        board.SetValidMoves(position->GetValidMoves());
        TarnChess::ChessMove start(playerToMove, TarnChess::Coordinate(0, 0),
                                   TarnChess::Coordinate(0, 0));
        m.AddHistoryAfterMove(position, -1, -1, start, "set-up-fen", "");
    }
    static void SetHalfMoveClock(GameAIManager& m, int clock) {
        // Changes the newest record, so there must be one: call it after Start or SetPosition, not
        // on a cleared history.
        m.history.historyUndos.back().halfMoveClock = clock;
    }
};

struct Recorded {
    std::vector<std::string> sfx;
    std::vector<std::string> events;
    std::vector<std::string> clicks;
    std::vector<std::string> preloaded;
    std::vector<std::string> loaded;
    int quits = 0;
    int saves = 0;
    int levelUps = 0;
    bool rewardedReady = false;
    bool rewardGranted = true;
    // Looks through the sounds alone; events and clicks have to be searched in their own lists.
    int count(const std::string& name) const {
        return static_cast<int>(std::count(sfx.begin(), sfx.end(), name));
    }
};

// The callbacks keep a reference to r, so it must outlive the match that receives them. Assigning
// a fresh Recorded to the same object is fine, because its address does not change.
inline MatchServices RecordingServices(Recorded& r) {
    MatchServices s;
    s.playSfx = [&r](const std::string& n) { r.sfx.push_back(n); };
    s.sendEvent = [&r](const std::string& n, const MatchServices::Params& p) {
        std::string e = n;
        for (const auto& [k, v] : p) e += " " + k + "=" + v;
        r.events.push_back(e);
    };
    s.sendClick = [&r](const std::string& n) { r.clicks.push_back(n); };
    s.preloadScene = [&r](const std::string& n) { r.preloaded.push_back(n); };
    s.loadScene = [&r](const std::string& n) { r.loaded.push_back(n); };
    s.quitApplication = [&r] { ++r.quits; };
    s.saveUserData = [&r] { ++r.saves; };
    s.levelUp = [&r] { ++r.levelUps; };
    s.isRewardedReady = [&r] { return r.rewardedReady; };
    // Calls back before returning, so the outcome set in rewardGranted takes effect within the
    // click that asked for the video.
    s.showRewarded = [&r](std::function<void(bool)> onEnd) { onEnd(r.rewardGranted); };
    return s;
}

// Rules board from eight rows (rank 8 first), the given side to move, castling optional.
inline TarnChess::BoardPtr Position(const std::vector<std::string>& rows, bool blackToMove,
                                    bool castling = false) {
    std::string text;
    for (const auto& r : rows) text += r + "\n";
    auto parsed = TarnChess::ChessBoard::Parse(text);
    std::string key = parsed->GetUniqueKey();
    // The parsed text carries only the placement, so the last character of the key is swapped for
    // one that encodes the turn and castling. Bit 16 means Black to move and the low four bits
    // remove castling: White without castling gives 15, Black with castling gives 16.
    const unsigned flags = (blackToMove ? 16u : 0u) | (castling ? 0u : 15u);
    key.back() = TarnChess::ChessBoard::uniqueKeyDistanceCodes[flags];
    return TarnChess::ChessBoard::FromUniqueKey(key);
}

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The match reads its settings from shared static data, so it is cleared first to drop
        // whatever an earlier test left.
        StaticData::ResetToDefaults();
        StaticData::userData.emplace();
        StaticData::userData->data.elo = 1200;
        StaticData::userData->data.displayName = "Tester";
        StaticData::metaData.emplace();
        auto& t = StaticData::metaData->data.gameConfig.timeGame;
        t.basic.total = 600;
        t.quick.total = 300;
        t.blitz.total = 180;
        // Lies above the 10000 s limit of ConvertNumToTime, so this mode's clock reads
        // "unlimited".
        t.unlimited.total = 100000;
        StaticData::gameMode = CLASSIC;
        StaticData::idLevelCOM = 1;
        StaticData::indexStreng = 1200;
    }
    void TearDown() override {
        // The match works on the fixture's board, engine and recorder and on the static data, so
        // it goes before they are reset.
        match.reset();
        StaticData::ResetToDefaults();
    }

    // Starts a game in which the player has the given colour.
    void StartAs(PieceColor playerColor) {
        // The seed decides the colour, so seeds are tried until it fits. Each try gets fresh
        // fakes, because Start may already have moved or recorded something. StaticData is not
        // reset between tries, so counters raised by a start can grow by more than one; tests
        // should compare with values read after this call.
        for (std::uint32_t seed = 1; seed < 200; ++seed) {
            match.reset();
            board = FakeMatchBoard{};
            engine = FakeMatchEngine{};
            rec = Recorded{};
            match = std::make_unique<GameAIManager>(board, engine, RecordingServices(rec), seed);
            match->Start();
            if ((match->AIColor == BLACK) == (playerColor == WHITE)) return;
        }
        FAIL() << "no seed gives that colour";
    }

    void Frames(double seconds, double dt = 0.25) {
        // Rounds to the nearest whole number of steps: 1.5 s at 0.25 s is 6 frames, while 0.1 s
        // gives none at all.
        const int n = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < n; ++i) {
            match->Update(dt);
            match->EndOfFrame();
        }
    }

    FakeMatchBoard board;
    FakeMatchEngine engine;
    Recorded rec;
    // Declared last so that it is destroyed first, while the board, engine and recorder it uses
    // still exist.
    std::unique_ptr<GameAIManager> match;
};
