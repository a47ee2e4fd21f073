/*
 * Defines the player record as a tree of plain structs and, for each struct, a VisitFields
 * overload that pairs its members with their stored keys. Parse goes through
 * DataJson::ReadRecordText, which builds its field tables from these overloads, so a member
 * missing from its list is not read back even though it takes part in the comparison. The defaults
 * given to the members matter as well: they are what a field holds when its key is absent, null or
 * unreadable. PlayerRecord changes the history and the statistics in place.
 */
#pragma once
// The player record, stored under "DATABASE_USERDATA" in object-serialiser style: every field in
// declaration order, read-only properties written and ignored on reading, absent fields keep
// their defaults, unknown keys are ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameTypes.h"
#include "data/JsonFields.h"

namespace UserData {

// System-language values carried in Data::Language.
enum SystemLanguage : std::int32_t { English = 10, Vietnamese = 39 };

// A rules-board coordinate; AsScalar is derived and only ever written.
struct Coordinate {
    std::uint8_t row = 0;
    std::uint8_t col = 0;
    // The row fills the high byte and the column the low one, so each pair has its own value: row
    // 6, column 4 gives 1540, and the largest is 65535.
    std::int32_t AsScalar() const { return row * 256 + col; }
    bool operator==(const Coordinate&) const = default;
};

// One move as the history keeps it, with cell numbers next to the row and column form of its two
// ends. Nothing here ties the two forms together, so code that fills in one has to fill in the
// other.
struct HistoryChessMove {
    bool isMyTurn = false;
    std::int32_t cellCheckKing = 0;
    std::int32_t cellFrom = 0;
    std::int32_t cellTo = 0;
    std::string typeChessSource;
    Coordinate source;
    Coordinate target;
    // The rules board's piece code: Empty 0, Pawn 1, Rook 2, Knight 3, Bishop 4, Queen 5,
    // King 6, black pieces + 8.
    std::int32_t promotion = 0;
    // This comparison runs as part of comparing whole games in UnfileGame, so a new member here
    // also decides whether a filed game is found again.
    bool operator==(const HistoryChessMove&) const = default;
};

struct HistoryBoard {
    // The rules board's text after the move (eight lines of eight letters), not FEN.
    std::string fen;
    // The spelling is also the stored key. Changing it in the field list would make records
    // already saved read this move as its default.
    HistoryChessMove curentMove;
    std::string iPawnPlayer1;
    std::string iKnightPlayer1;
    std::string iBishopPlayer1;
    std::string iRockPlayer1;
    std::string iQueenPlayer1;
    std::string iPawnPlayer2;
    std::string iKnightPlayer2;
    std::string iBishopPlayer2;
    std::string iRockPlayer2;
    std::string iQueenPlayer2;
    bool operator==(const HistoryBoard&) const = default;
};

struct HistoryMatch {
    // Position in the list once NumberGames has run, with 0 for the newest game. It changes as
    // games are added or removed, so it does not identify a game for good.
    std::int32_t id = 0;
    std::string comLevel;
    std::int32_t levelOfCom = 0;
    // FileGame goes by the sign, while UnfileGame lowers the loss count for exactly -1.
    std::int32_t result = 0;  // -1 loss, 0 draw, 1 win
    std::string time;
    std::int32_t myColor = 0;
    // A vector of structs: while reading, each element is appended with default values and then
    // filled in, so keys missing from one board leave just those members at their defaults.
    std::vector<HistoryBoard> historyBoards;
    std::vector<std::string> historyChessBoard;
    std::int32_t background = 0;
    std::int32_t board = 0;
    std::int32_t curPieceStyle = 0;
    // Enums are stored through the same scalar path as numbers, so the numeric values of GameMode
    // are part of the saved format and must not be reordered.
    GameMode gameMode = CLASSIC;
    std::string strEloCom;
    std::string strEloPlayer;
    std::string strNameCom;
    std::string strNamePlayer;
    std::int32_t elo = 0;
    std::int32_t gold = 0;
    // Includes the id and every board. UnfileGame therefore tries an exact match first, and then
    // one in which the id is made equal.
    bool operator==(const HistoryMatch&) const = default;
};

// Newest first, at most 15 per list.
struct History {
    // PlayerRecord::GamesOf picks one of these four lists by mode. The limit is kept by
    // NumberGames and not by the type, so code that inserts directly has to call it afterwards.
    std::vector<HistoryMatch> basic;
    std::vector<HistoryMatch> quick;
    std::vector<HistoryMatch> blitz;
    std::vector<HistoryMatch> unlimited;
    bool operator==(const History&) const = default;
};

// FileGame raises one of the three for each game filed in a known mode, so a mode's sum grows by
// one per game.
struct Result {
    std::int32_t win = 0;
    std::int32_t draw = 0;
    std::int32_t lose = 0;
    bool operator==(const Result&) const = default;
};

// Field order matters for the stored text: the blitz counters stand before the quick ones.
struct Statistic {
    // One Result for each mode, reached through CountersOf.
    Result basic, quick, blitz, unlimited;
    // FileGame raises this for every win, whatever the mode.
    std::int32_t winRandom = 0;
    // Wins in CLASSIC, QUICK and BLIZT games. UNLIMITED has no counter of this kind; its wins show
    // in unlimited.win and in winRandom.
    std::int32_t winBasic = 0;
    std::int32_t winQuick = 0;
    std::int32_t winBlitz = 0;
    // Wins per computer level with the modes taken together. A win at level 2 in BLIZT raises both
    // winComLevel2 and blitz_win_level2.
    std::int32_t winComLevel1 = 0;
    std::int32_t winComLevel2 = 0;
    std::int32_t winComLevel3 = 0;
    std::int32_t winComLevel4 = 0;
    std::int32_t winComLevel5 = 0;
    std::int32_t winComLevel6 = 0;
    // Filed games per computer level, counted for wins, draws and losses alike. They rise when a
    // game is filed, whereas basic_level1 and its like rise when a game starts, so the two groups
    // can differ while a game is under way.
    std::int32_t match_level1 = 0;
    std::int32_t match_level2 = 0;
    std::int32_t match_level3 = 0;
    std::int32_t match_level4 = 0;
    std::int32_t match_level5 = 0;
    std::int32_t match_level6 = 0;
    // Raised by each FileGame and lowered by each UnfileGame, across the modes.
    std::int32_t match_id = 0;
    // CountersOf hands out the address of this field as matchId; filing a game raises match_id and
    // leaves this one as it is.
    std::int32_t basic_match_id = 0;
    // Games started per level, raised by CountGameStarted. The six fields are listed by name in
    // CountersOf, so a further level needs a change there, in the array sizes and in the range
    // test of AtLevel.
    std::int32_t basic_level1 = 0;
    std::int32_t basic_level2 = 0;
    std::int32_t basic_level3 = 0;
    std::int32_t basic_level4 = 0;
    std::int32_t basic_level5 = 0;
    std::int32_t basic_level6 = 0;
    // Raised together with basic.win when the level is between 1 and 6. A win at another level
    // counts in basic.win alone, so the six can add up to less.
    std::int32_t basic_win_level1 = 0;
    std::int32_t basic_win_level2 = 0;
    std::int32_t basic_win_level3 = 0;
    std::int32_t basic_win_level4 = 0;
    std::int32_t basic_win_level5 = 0;
    std::int32_t basic_win_level6 = 0;
    std::int32_t blitz_match_id = 0;
    std::int32_t blitz_level1 = 0;
    std::int32_t blitz_level2 = 0;
    std::int32_t blitz_level3 = 0;
    std::int32_t blitz_level4 = 0;
    std::int32_t blitz_level5 = 0;
    std::int32_t blitz_level6 = 0;
    std::int32_t blitz_win_level1 = 0;
    std::int32_t blitz_win_level2 = 0;
    std::int32_t blitz_win_level3 = 0;
    std::int32_t blitz_win_level4 = 0;
    std::int32_t blitz_win_level5 = 0;
    std::int32_t blitz_win_level6 = 0;
    // Same layout as the blitz group. The members are reached by name and not by offset from one
    // another, so their place in the struct does not affect the counting.
    std::int32_t quick_match_id = 0;
    std::int32_t quick_level1 = 0;
    std::int32_t quick_level2 = 0;
    std::int32_t quick_level3 = 0;
    std::int32_t quick_level4 = 0;
    std::int32_t quick_level5 = 0;
    std::int32_t quick_level6 = 0;
    std::int32_t quick_win_level1 = 0;
    std::int32_t quick_win_level2 = 0;
    std::int32_t quick_win_level3 = 0;
    std::int32_t quick_win_level4 = 0;
    std::int32_t quick_win_level5 = 0;
    std::int32_t quick_win_level6 = 0;
    std::int32_t unlimited_match_id = 0;
    std::int32_t unlimited_level1 = 0;
    std::int32_t unlimited_level2 = 0;
    std::int32_t unlimited_level3 = 0;
    std::int32_t unlimited_level4 = 0;
    std::int32_t unlimited_level5 = 0;
    std::int32_t unlimited_level6 = 0;
    std::int32_t unlimited_win_level1 = 0;
    std::int32_t unlimited_win_level2 = 0;
    std::int32_t unlimited_win_level3 = 0;
    std::int32_t unlimited_win_level4 = 0;
    std::int32_t unlimited_win_level5 = 0;
    std::int32_t unlimited_win_level6 = 0;
    std::vector<std::int32_t> lstQuestSended;
    std::int32_t WatchVideoFromStart = 0;
    std::int32_t current_level = 0;
    std::int32_t highest_level = 0;
    bool operator==(const Statistic&) const = default;
};

// Everything about the player that Parse fills in beneath the key "data". Issue paths for these
// fields therefore start with "data.", as in data.gold.
struct Data {
    std::int32_t gold = 0;
    std::int32_t elo = 0;
    std::vector<std::int32_t> achievementList;
    std::vector<std::int32_t> achievementReceived;
    std::int32_t background = 0;
    std::vector<std::int32_t> backgroundList;
    std::int32_t board = 0;
    std::vector<std::int32_t> boardList;
    std::int32_t chess = 0;
    std::vector<std::int32_t> chessList;
    // Shown by a record whose stored text has no usable name, because the reader falls back on
    // this value.
    std::string displayName = "Character Name";
    // A floating-point member makes the comparison below follow floating-point rules: a NaN here
    // would make a record unequal to itself.
    double avatar = 0.0;
    History history;
    Statistic statistic;
    std::int32_t idBackgroundSelected = 0;
    std::int32_t idBoardSelected = 0;
    std::int32_t idChessSelected = 0;
    std::int32_t countShowAds = 0;
    std::int32_t countChangeName = 0;
    std::int32_t countShowRateUs = 0;
    // The enum has a fixed 32-bit base, so it can hold a stored number that has no name in the
    // list; code that switches on it needs a case for other values.
    SystemLanguage Language = English;
    bool operator==(const Data&) const = default;
};

// The root that Serialize and Parse work on. It shares its name with the namespace, so outside
// code writes UserData::UserData.
struct UserData {
    std::string author;
    Data data;
    bool operator==(const UserData&) const = default;
};

// Compact text of the whole record.
std::string Serialize(const UserData& record);

// Reads a stored record field by field. Returns false when the text is not a JSON object at
// all; then out is left as given. Fields that are present but unreadable keep their defaults
// and are listed in issues.
bool Parse(std::string_view text, UserData& out, DataJson::ReadIssues& issues);

// Field lists: the single source of the stored key order.
template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Coordinate> {
    // Each call must pass the member itself and not a copy, because MakeDesc works out the field's
    // offset from its address. The key must be a string literal or live as long, since the tables
    // keep only the pointer. S may be const or not, so one list serves reading and writing.
    // AsScalar is left out, which makes it an unknown key when read.
    f("row", s.row);
    f("col", s.col);
}
// Appends text such as ,"AsScalar":1540 with its own leading comma, so at least one field has to
// be written before it.
void WriteExtraFields(const Coordinate& c, std::string& out);

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, HistoryChessMove> {
    f("isMyTurn", s.isMyTurn);
    f("cellCheckKing", s.cellCheckKing);
    f("cellFrom", s.cellFrom);
    f("cellTo", s.cellTo);
    f("typeChessSource", s.typeChessSource);
    // The member is a struct, so the tables describe it through the Coordinate overload and the
    // stored value has to be an object; a plain number here is listed as an issue.
    f("source", s.source);
    f("target", s.target);
    f("promotion", s.promotion);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, HistoryBoard> {
    f("fen", s.fen);
    f("curentMove", s.curentMove);
    f("iPawnPlayer1", s.iPawnPlayer1);
    f("iKnightPlayer1", s.iKnightPlayer1);
    f("iBishopPlayer1", s.iBishopPlayer1);
    f("iRockPlayer1", s.iRockPlayer1);
    f("iQueenPlayer1", s.iQueenPlayer1);
    f("iPawnPlayer2", s.iPawnPlayer2);
    f("iKnightPlayer2", s.iKnightPlayer2);
    f("iBishopPlayer2", s.iBishopPlayer2);
    f("iRockPlayer2", s.iRockPlayer2);
    f("iQueenPlayer2", s.iQueenPlayer2);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, HistoryMatch> {
    f("id", s.id);
    f("comLevel", s.comLevel);
    f("levelOfCom", s.levelOfCom);
    f("result", s.result);
    f("time", s.time);
    f("myColor", s.myColor);
    // The element type's own overload describes each board. An element that is not an object is
    // left out of the list and the ones after it move up.
    f("historyBoards", s.historyBoards);
    f("historyChessBoard", s.historyChessBoard);
    f("background", s.background);
    f("board", s.board);
    f("curPieceStyle", s.curPieceStyle);
    f("gameMode", s.gameMode);
    f("strEloCom", s.strEloCom);
    f("strEloPlayer", s.strEloPlayer);
    f("strNameCom", s.strNameCom);
    f("strNamePlayer", s.strNamePlayer);
    f("elo", s.elo);
    f("gold", s.gold);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, History> {
    // Statistic uses the same four keys. They do not clash, because each struct has its own table
    // of names.
    f("basic", s.basic);
    f("quick", s.quick);
    f("blitz", s.blitz);
    f("unlimited", s.unlimited);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Result> {
    f("win", s.win);
    f("draw", s.draw);
    f("lose", s.lose);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Statistic> {
    f("basic", s.basic);
    f("quick", s.quick);
    f("blitz", s.blitz);
    f("unlimited", s.unlimited);
    f("winRandom", s.winRandom);
    f("winBasic", s.winBasic);
    f("winQuick", s.winQuick);
    f("winBlitz", s.winBlitz);
    f("winComLevel1", s.winComLevel1);
    f("winComLevel2", s.winComLevel2);
    f("winComLevel3", s.winComLevel3);
    f("winComLevel4", s.winComLevel4);
    f("winComLevel5", s.winComLevel5);
    f("winComLevel6", s.winComLevel6);
    f("match_level1", s.match_level1);
    f("match_level2", s.match_level2);
    f("match_level3", s.match_level3);
    f("match_level4", s.match_level4);
    f("match_level5", s.match_level5);
    f("match_level6", s.match_level6);
    f("match_id", s.match_id);
    f("basic_match_id", s.basic_match_id);
    f("basic_level1", s.basic_level1);
    f("basic_level2", s.basic_level2);
    f("basic_level3", s.basic_level3);
    f("basic_level4", s.basic_level4);
    f("basic_level5", s.basic_level5);
    f("basic_level6", s.basic_level6);
    f("basic_win_level1", s.basic_win_level1);
    f("basic_win_level2", s.basic_win_level2);
    f("basic_win_level3", s.basic_win_level3);
    f("basic_win_level4", s.basic_win_level4);
    f("basic_win_level5", s.basic_win_level5);
    f("basic_win_level6", s.basic_win_level6);
    // This block is written ahead of the quick one, matching the struct; the reader finds fields
    // by name, so it accepts the keys in whatever order they come.
    f("blitz_match_id", s.blitz_match_id);
    f("blitz_level1", s.blitz_level1);
    f("blitz_level2", s.blitz_level2);
    f("blitz_level3", s.blitz_level3);
    f("blitz_level4", s.blitz_level4);
    f("blitz_level5", s.blitz_level5);
    f("blitz_level6", s.blitz_level6);
    f("blitz_win_level1", s.blitz_win_level1);
    f("blitz_win_level2", s.blitz_win_level2);
    f("blitz_win_level3", s.blitz_win_level3);
    f("blitz_win_level4", s.blitz_win_level4);
    f("blitz_win_level5", s.blitz_win_level5);
    f("blitz_win_level6", s.blitz_win_level6);
    f("quick_match_id", s.quick_match_id);
    f("quick_level1", s.quick_level1);
    f("quick_level2", s.quick_level2);
    f("quick_level3", s.quick_level3);
    f("quick_level4", s.quick_level4);
    f("quick_level5", s.quick_level5);
    f("quick_level6", s.quick_level6);
    f("quick_win_level1", s.quick_win_level1);
    f("quick_win_level2", s.quick_win_level2);
    f("quick_win_level3", s.quick_win_level3);
    f("quick_win_level4", s.quick_win_level4);
    f("quick_win_level5", s.quick_win_level5);
    f("quick_win_level6", s.quick_win_level6);
    f("unlimited_match_id", s.unlimited_match_id);
    f("unlimited_level1", s.unlimited_level1);
    f("unlimited_level2", s.unlimited_level2);
    f("unlimited_level3", s.unlimited_level3);
    f("unlimited_level4", s.unlimited_level4);
    f("unlimited_level5", s.unlimited_level5);
    f("unlimited_level6", s.unlimited_level6);
    f("unlimited_win_level1", s.unlimited_win_level1);
    f("unlimited_win_level2", s.unlimited_win_level2);
    f("unlimited_win_level3", s.unlimited_win_level3);
    f("unlimited_win_level4", s.unlimited_win_level4);
    f("unlimited_win_level5", s.unlimited_win_level5);
    f("unlimited_win_level6", s.unlimited_win_level6);
    // A stored list replaces the earlier value whole and is not added to it, so a repeated key
    // leaves just the last list.
    f("lstQuestSended", s.lstQuestSended);
    f("WatchVideoFromStart", s.WatchVideoFromStart);
    f("current_level", s.current_level);
    f("highest_level", s.highest_level);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Data> {
    f("gold", s.gold);
    f("elo", s.elo);
    f("achievementList", s.achievementList);
    f("achievementReceived", s.achievementReceived);
    f("background", s.background);
    f("backgroundList", s.backgroundList);
    f("board", s.board);
    f("boardList", s.boardList);
    f("chess", s.chess);
    f("chessList", s.chessList);
    f("displayName", s.displayName);
    f("avatar", s.avatar);
    // The largest part of the record: up to fifteen games for each of four modes, each with its
    // boards.
    f("history", s.history);
    f("statistic", s.statistic);
    f("idBackgroundSelected", s.idBackgroundSelected);
    f("idBoardSelected", s.idBoardSelected);
    f("idChessSelected", s.idChessSelected);
    f("countShowAds", s.countShowAds);
    f("countChangeName", s.countChangeName);
    f("countShowRateUs", s.countShowRateUs);
    f("Language", s.Language);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, UserData> {
    f("author", s.author);
    // If the value of this key is not an object, the whole of Data falls back to its defaults and
    // a single issue, "data", is listed; Parse still returns true.
    f("data", s.data);
}

}  // namespace UserData
