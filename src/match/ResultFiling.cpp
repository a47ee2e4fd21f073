/*
 * Carries one history record through a game and brings the result onto the player's data. Begin
 * starts the record, Settle works out the rating change and gold, applies them and notes them in
 * the record, and File or Revert stamps it with the moves and result code before handing it to
 * PlayerRecord. Settle adds to the data each time it runs, so call it once per result.
 */
#include "match/ResultFiling.h"

#include "data/PlayerRecord.h"
#include "match/MatchRules.h"

void ResultFiling::Begin(const UserData::Data& data, int comLevel, const std::string& eloPlayerText,
                         const std::string& eloComText, GameMode mode, double nowMilliseconds) {
    const std::string levelName(MatchRules::LevelName(comLevel));
    // A fresh record keeps the previous game's moves, result, rating change and gold out of this
    // one.
    historyMatch = UserData::HistoryMatch{};
    historyMatch.comLevel = levelName;
    historyMatch.strNameCom = levelName;
    historyMatch.levelOfCom = comLevel;
    historyMatch.board = data.board;
    historyMatch.background = data.background;
    historyMatch.curPieceStyle = data.chess;
    historyMatch.strEloCom = eloComText;
    historyMatch.strEloPlayer = eloPlayerText;
    historyMatch.gameMode = mode;
    historyMatch.strNamePlayer = data.displayName;
    historyMatch.time = MatchRules::FormatMatchTime(nowMilliseconds);
}

ResultFiling::Settlement ResultFiling::Settle(GameResult result, UserData::Data& data, int comElo,
                                              int comLevel, std::mt19937& rng) {
    Settlement s;
    if (result == LOSE) {
        s.eloChange = MatchRules::GetEloEndGame(data.elo, comElo, 0.0f);
        s.oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
        // With a rating of 105 and a change of -12 the sum is 93, so the change becomes -5 and the
        // rating lands on 100.
        if (data.elo + s.eloChange < kEloFloor) s.eloChange = kEloFloor - data.elo;
        s.subElo = true;
        s.code = -1;
    } else if (result == DRAW) {
        s.eloChange = MatchRules::GetEloEndGame(data.elo, comElo, 0.5f);
        s.oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
        // Only a negative change is cut, so a draw that gains rating passes through whole.
        if (s.eloChange < 0 && data.elo + s.eloChange < kEloFloor) {
            s.eloChange = kEloFloor - data.elo;
            s.subElo = true;
        }
        s.code = 0;
    } else {
        ++data.countShowAds;
        s.gold = MatchRules::GetGoldEndGame(comLevel, rng);
        s.eloChange = MatchRules::GetEloEndGame(data.elo, comElo, 1.0f);
        data.gold += s.gold;
        ++data.statistic.current_level;
        s.oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
        s.code = 1;
    }
    // The branches take the old level and the change from the old rating, so this addition has to
    // come after them.
    data.elo += s.eloChange;
    historyMatch.elo = s.eloChange;
    historyMatch.gold = s.gold;
    return s;
}

void ResultFiling::File(UserData::Data& data, int code, const std::vector<std::string>& moves,
                        GameMode mode, int level) {
    historyMatch.historyChessBoard = moves;
    historyMatch.result = code;
    PlayerRecord::FileGame(data, historyMatch, mode, level);
}

void ResultFiling::Revert(UserData::Data& data, int code, const std::vector<std::string>& moves,
                          GameMode mode, int level) {
    historyMatch.historyChessBoard = moves;
    historyMatch.result = code;
    PlayerRecord::UnfileGame(data, historyMatch, mode, level);
}

// Only reads the counters; the win count must be exactly 3, so a fourth win no longer qualifies.
bool ResultFiling::ShouldAskForRating(const UserData::Data& data) {
    return data.countShowRateUs == 0 && data.statistic.winRandom == 3;
}
