/*
 * Keeps a player's history lists and statistics in step as games start, finish or are taken back.
 * A mode and a computer level are first turned into pointers to the matching fields of the record,
 * and the counters are then changed through those pointers. FileGame puts a game at the front of
 * its list and raises the counts, and UnfileGame takes such a game out again; both renumber the
 * list through NumberGames. The state lives in the record passed in, so nothing is remembered
 * between calls.
 */
#include "data/PlayerRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace PlayerRecord {

namespace {

using Counters = std::array<std::int32_t*, 6>;

// A counter of the six lowest computer levels; null outside 1..6.
std::int32_t* AtLevel(const Counters& counters, int level) {
    // Levels count from 1 and the array from 0, so level 3 picks index 2. Callers test for null,
    // which makes a level outside the range a game without level counters, not an error.
    if (level < 1 || level > 6) return nullptr;
    return counters[static_cast<std::size_t>(level - 1)];
}

// The returned array is a temporary, but its pointers lead into s, so a pointer picked by AtLevel
// is still good once the array is gone.
Counters MatchesAtLevel(UserData::Statistic& s) {
    return {&s.match_level1, &s.match_level2, &s.match_level3,
            &s.match_level4, &s.match_level5, &s.match_level6};
}

Counters WinsAgainstLevel(UserData::Statistic& s) {
    return {&s.winComLevel1, &s.winComLevel2, &s.winComLevel3,
            &s.winComLevel4, &s.winComLevel5, &s.winComLevel6};
}

}  // namespace

// The pointers lead into s itself: writing through them changes the record, and they hold only as
// long as s does. The order within each brace list matters, because AtLevel finds a level by
// position.
std::optional<ModeCounters> CountersOf(UserData::Statistic& s, GameMode mode) {
    switch (mode) {
        case CLASSIC:
            return ModeCounters{&s.basic_match_id,
                                {&s.basic_level1, &s.basic_level2, &s.basic_level3, &s.basic_level4,
                                 &s.basic_level5, &s.basic_level6},
                                {&s.basic_win_level1, &s.basic_win_level2, &s.basic_win_level3,
                                 &s.basic_win_level4, &s.basic_win_level5, &s.basic_win_level6},
                                &s.basic};
        case QUICK:
            return ModeCounters{&s.quick_match_id,
                                {&s.quick_level1, &s.quick_level2, &s.quick_level3, &s.quick_level4,
                                 &s.quick_level5, &s.quick_level6},
                                {&s.quick_win_level1, &s.quick_win_level2, &s.quick_win_level3,
                                 &s.quick_win_level4, &s.quick_win_level5, &s.quick_win_level6},
                                &s.quick};
        case BLIZT:
            return ModeCounters{&s.blitz_match_id,
                                {&s.blitz_level1, &s.blitz_level2, &s.blitz_level3, &s.blitz_level4,
                                 &s.blitz_level5, &s.blitz_level6},
                                {&s.blitz_win_level1, &s.blitz_win_level2, &s.blitz_win_level3,
                                 &s.blitz_win_level4, &s.blitz_win_level5, &s.blitz_win_level6},
                                &s.blitz};
        case UNLIMITED:
            return ModeCounters{
                &s.unlimited_match_id,
                {&s.unlimited_level1, &s.unlimited_level2, &s.unlimited_level3, &s.unlimited_level4,
                 &s.unlimited_level5, &s.unlimited_level6},
                {&s.unlimited_win_level1, &s.unlimited_win_level2, &s.unlimited_win_level3,
                 &s.unlimited_win_level4, &s.unlimited_win_level5, &s.unlimited_win_level6},
                &s.unlimited};
        default:
            return std::nullopt;
    }
}

std::vector<UserData::HistoryMatch>* GamesOf(UserData::Data& data, GameMode mode) {
    auto& h = data.history;
    switch (mode) {
        case CLASSIC:
            return &h.basic;
        case QUICK:
            return &h.quick;
        case BLIZT:
            return &h.blitz;
        case UNLIMITED:
            return &h.unlimited;
        default:
            return nullptr;
    }
}

const std::vector<UserData::HistoryMatch>* GamesOf(const UserData::Data& data, GameMode mode) {
    // The cast lets one switch serve both overloads. The other one just takes an address, and the
    // result becomes const again on return.
    return GamesOf(const_cast<UserData::Data&>(data), mode);
}

UserData::Result* ResultsOf(UserData::Data& data, GameMode mode) {
    const auto counters = CountersOf(data.statistic, mode);
    return counters ? counters->result : nullptr;
}

void NumberGames(std::vector<UserData::HistoryMatch>& games) {
    // Ids equal list positions. With 16 games the ids run from 0 to 15, then the cut drops the
    // last one and 0 to 14 remain.
    for (std::size_t i = 0; i < games.size(); ++i) games[i].id = static_cast<int>(i);
    if (games.size() > kHistoryPerMode) games.resize(kHistoryPerMode);
}

void CountGameStarted(UserData::Data& data, GameMode mode, int level) {
    const auto counters = CountersOf(data.statistic, mode);
    if (!counters) return;
    // This counts starts per mode; FileGame does not touch these counters, so a game that is
    // started and then filed is counted here once.
    if (auto* c = AtLevel(counters->levels, level)) ++*c;
}

// A win in QUICK at level 3 raises match_id, match_level3, winQuick, quick.win, quick_win_level3,
// winRandom and winComLevel3. The game must not be a reference into the list itself, because its
// result is read after the insertion has moved the elements.
void FileGame(UserData::Data& data, const UserData::HistoryMatch& game, GameMode mode, int level) {
    auto& s = data.statistic;
    ++s.match_id;
    if (auto* c = AtLevel(MatchesAtLevel(s), level)) ++*c;
    if (auto* list = GamesOf(data, mode)) {
        // The front is the newest place, so the filed copy gets id 0 whatever id the caller's game
        // carries.
        list->insert(list->begin(), game);
        NumberGames(*list);
    }
    UserData::Result* counts = ResultsOf(data, mode);
    if (game.result < 0) {
        if (counts) ++counts->lose;
    } else if (game.result == 0) {
        if (counts) ++counts->draw;
    } else {
        if (mode == CLASSIC) ++s.winBasic;
        if (mode == QUICK) ++s.winQuick;
        if (mode == BLIZT) ++s.winBlitz;
        if (counts) ++counts->win;
        if (const auto mc = CountersOf(s, mode)) {
            if (auto* c = AtLevel(mc->wins, level)) ++*c;
        }
        ++s.winRandom;
        if (auto* c = AtLevel(WinsAgainstLevel(s), level)) ++*c;
    }
}

bool UnfileGame(UserData::Data& data, const UserData::HistoryMatch& game, GameMode mode,
                int level) {
    auto& s = data.statistic;
    --s.match_id;
    if (auto* c = AtLevel(MatchesAtLevel(s), level)) --*c;
    auto* list = GamesOf(data, mode);
    if (!list) return false;
    auto it = std::find(list->begin(), list->end(), game);
    if (it == list->end()) {
        // Renumbering changed the id; match on the rest of the record.
        it = std::find_if(list->begin(), list->end(), [&game](const UserData::HistoryMatch& m) {
            // The comparison needs a copy with the caller's id, so that the stored game keeps its
            // own. The search runs from the front, so the newest of several equal games is the one
            // found.
            UserData::HistoryMatch a = m;
            a.id = game.id;
            return a == game;
        });
    }
    if (it == list->end()) return false;
    list->erase(it);
    NumberGames(*list);
    if (game.result == -1) {
        if (auto* counts = ResultsOf(data, mode)) --counts->lose;
    }
    return true;
}

}  // namespace PlayerRecord
