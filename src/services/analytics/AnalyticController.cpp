/*
 * Turns game events into named analytics events, reading the player's level, counters and skins
 * from the shared user record and passing the parameters to AnalyticsHelper. Most senders only
 * report, but two also change the record: starting a game refreshes the mode's match id, and the
 * quest check remembers which quests were reported. The senders are usable without a loaded
 * record: they fall back to default values or send nothing. Event names and parameter keys are
 * built from fixed text, mode names and item kinds, so renaming any of these changes what the
 * service receives.
 */
#include "services/analytics/AnalyticController.h"

#include <algorithm>
#include <array>

#include "data/Commons.h"
#include "data/Configs.h"
#include "data/DocumentLoader.h"
#include "data/PlayerRecord.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/TreeDocument.h"
#include "services/analytics/AnalyticsHelper.h"

using Quenrix::AnalyticsHelper;
using Quenrix::Parameter;

namespace {

// Null until the user data exists, so callers test the result before using it.
UserData::Data* Record() {
    return StaticData::userData ? &StaticData::userData->data : nullptr;
}

// The quest's progress counter by its ID; nothing for IDs that keep their stored progress.
std::optional<std::int32_t> QuestCounter(const UserData::Statistic& s, std::int64_t id) {
    // The position in this array is the quest ID: 0 to 3 are the wins by mode, 4 to 9 the wins
    // against computer levels 1 to 6. Reordering the entries would credit quests with the wrong
    // wins.
    const std::array<std::int32_t, 10> counters = {s.winRandom,    s.winBasic,     s.winQuick,
                                                   s.winBlitz,     s.winComLevel1, s.winComLevel2,
                                                   s.winComLevel3, s.winComLevel4, s.winComLevel5,
                                                   s.winComLevel6};
    // An empty result differs from a counter of 0: it tells the caller to use the progress stored
    // in the quest document instead.
    if (id < 0 || id > 9) return std::nullopt;
    return counters[static_cast<std::size_t>(id)];
}

}  // namespace

void AnalyticController::Awake() {
    // A duplicate controller stops here, so it does not initialise analytics a second time.
    if (!KeepFirstInstance(instance)) return;
    AnalyticsHelper::Init();
}

void AnalyticController::OnDestroy() {
    // Only the registered instance clears the pointer; a duplicate being destroyed must leave the
    // surviving one in place.
    if (instance == this) instance = nullptr;
}

// A negative rating gives 0 and a rating of exactly 0 gives 1, both without the table. Above that,
// a table level of 4 gives 5, and one of 12 would give 13 but is held at 12.
std::int32_t AnalyticController::GetLevelPlayerByElo(std::int32_t elo) {
    // One above the title level for any rating above 0, at most 12.
    if (elo <= 0) return elo < 0 ? 0 : 1;
    return std::min<std::int32_t>(Configs::GetLevelPlayerByElo(elo) + 1, 12);
}

std::int32_t AnalyticController::PlayerLevel() {
    const UserData::Data* data = Record();
    // With no record the rating is taken as 0, which reports level 1.
    return GetLevelPlayerByElo(data ? data->elo : 0);
}

// The text matches the enumerators' spelling and is sent as it stands, so correcting a spelling
// here would split one mode into two values in the reports.
std::string AnalyticController::ModeName(GameMode mode) {
    switch (mode) {
        case CLASSIC:
            return "CLASSIC";
        case QUICK:
            return "QUICK";
        case UNLIMITED:
            return "UNLIMITED";
        case BLIZT:
            return "BLIZT";
        case BULLET:
            return "BULLET";
        case LIGHTNING:
            return "LIGHTNING";
        case AMAGEDDON:
            return "AMAGEDDON";
        case OPENFACEGAME:
            return "OPENFACEGAME";
    }
    // A value outside the listed modes is reported as its number rather than dropped.
    return std::to_string(static_cast<int>(mode));
}

void AnalyticController::SendEventClickButton(const std::string& buttonName) {
    AnalyticsHelper::Event::Log("click_button_ev",
                                {Parameter::Int("click_button_ev_highest_level", PlayerLevel()),
                                 Parameter::Text("click_button_ev_name", buttonName)});
}

void AnalyticController::SendSetCurrentScene(const std::string& sceneName) {
    AnalyticsHelper::Event::Log("scene_name", {Parameter::Text("scene_name", sceneName)});
}

void AnalyticController::SendEventCurrentLevel(std::int32_t currentLevel,
                                               std::int32_t highestLevel) {
    // Both levels come from the caller; unlike the senders that use PlayerLevel, nothing here is
    // derived from the rating.
    AnalyticsHelper::Event::Log("CurrentLevel", {Parameter::Int("current_level", currentLevel),
                                                 Parameter::Int("highest_level", highestLevel)});
}

void AnalyticController::SendEarnVirtualCurrency(std::int64_t gold) {
    AnalyticsHelper::Event::Log(
        "EarnVirtualCurrency",
        {Parameter::Int("earn_virtual_currency_highest_level", PlayerLevel()),
         Parameter::Text("earn_virtual_currency_name", "gold"),
         Parameter::Int("earn_virtual_currency_value", gold)});
}

void AnalyticController::SendSpendVirtualCurrency(std::int64_t gold) {
    AnalyticsHelper::Event::Log(
        "SpendVirtualCurrency",
        {Parameter::Int("spend_virtual_currency_highest_level", PlayerLevel()),
         Parameter::Text("spend_virtual_currency_name", "gold"),
         Parameter::Int("spend_virtual_currency_value", gold)});
}

void AnalyticController::SendEventStartGame(GameMode mode) {
    UserData::Data* data = Record();
    if (!data) return;
    // A mode without counters sends no event. Otherwise the result holds pointers to the mode's
    // counters, so the write to matchId below changes a stored counter, not just the report.
    auto counters = PlayerRecord::CountersOf(data->statistic, mode);
    if (!counters) return;
    // The match id is recomputed from the finished results instead of being incremented: 3 wins, 2
    // losses and 1 draw give 6. It is not saved to disk here.
    const UserData::Result& r = *counters->result;
    *counters->matchId = r.win + r.lose + r.draw;
    // The prefix serves as the event name and also starts each key, so modes do not share keys. It
    // comes from ModeListName, not from the ModeName used by other events.
    const std::string prefix = "history_" + std::string(ModeListName(mode));
    std::vector<Parameter> params;
    params.push_back(Parameter::Int(prefix + "_match_id", *counters->matchId));
    // The counters are indexed from 0 but the keys count from 1, so levels[0] is sent as "_level1"
    // and levels[5] as "_level6".
    for (std::size_t i = 0; i < 6; ++i)
        params.push_back(Parameter::Int(prefix + "_level" + std::to_string(i + 1),
                                        *counters->levels[i]));
    for (std::size_t i = 0; i < 6; ++i)
        params.push_back(Parameter::Int(prefix + "_win_level" + std::to_string(i + 1),
                                        *counters->wins[i]));
    AnalyticsHelper::Event::Log(prefix, std::move(params));
}

void AnalyticController::SendEventBasicStartGame() {
    SendEventStartGame(CLASSIC);
}
void AnalyticController::SendEventQuickStartGame() {
    SendEventStartGame(QUICK);
}
void AnalyticController::SendEventBlitzStartGame() {
    SendEventStartGame(BLIZT);
}
void AnalyticController::SendEventUnlimitedStartGame() {
    SendEventStartGame(UNLIMITED);
}

namespace {
// The kind appears in the event name and twice in the item key: "board" gives the event
// "buy_board" with the keys "buy_board_level_user" and "buy_board_board_name". Only the last
// segment of the item path is sent.
void SendBuy(const std::string& kind, const std::string& itemPath) {
    const std::string name = "buy_" + kind;
    AnalyticsHelper::Event::Log(
        name, {Parameter::Int(name + "_level_user", AnalyticController::PlayerLevel()),
               Parameter::Text(name + "_" + kind + "_name",
                               TreeDocument::LastPathSegment(itemPath))});
}
}  // namespace

void AnalyticController::SendEventBuyBoard(const std::string& itemPath) {
    SendBuy("board", itemPath);
}
void AnalyticController::SendEventBuyChess(const std::string& itemPath) {
    SendBuy("chess", itemPath);
}
void AnalyticController::SendEventBuyBackground(const std::string& itemPath) {
    SendBuy("background", itemPath);
}

void AnalyticController::SendEventFinishQuest(std::int32_t questIndex) {
    AnalyticsHelper::Event::Log("finish_quest",
                                {Parameter::Int("finish_quest_level_user", PlayerLevel()),
                                 Parameter::Int("finish_quest_quest_id", questIndex)});
}

// Compares each quest's progress with its target and reports those newly reached. The list of sent
// quests in the user record keeps a finished quest from being reported again on later calls.
void AnalyticController::CheckStatusQuest() {
    UserData::Data* data = Record();
    if (!data) return;
    const DataJson::Json document =
        DocumentLoader::ReadTreeDocument(Params::DATABASE_QUEST, "Quest.json");
    const DataJson::Json& quests = TreeDocument::GetArray(document, "Quest");
    if (quests.empty()) return;
    auto& sent = data->statistic.lstQuestSended;
    for (std::size_t i = 0; i < quests.size(); ++i) {
        const DataJson::Json& quest = quests[i];
        if (!quest.is_object()) continue;
        const std::int64_t id = TreeDocument::GetInt(quest, "ID");
        // The live counter wins over the document's value: ID 2 uses the quick wins, while ID 12
        // has no counter and uses currentProgress.
        const std::int64_t progress =
            QuestCounter(data->statistic, id).value_or(TreeDocument::GetInt(quest, "currentProgress"));
        const std::int64_t target = TreeDocument::GetInt(quest, "targetProgress");
        // Quests are reported and remembered by their position in the document, not by their ID.
        // Reordering Quest.json would therefore make old entries in the sent list refer to
        // different quests.
        const auto index = static_cast<std::int32_t>(i);
        // Reaching the target exactly is enough: progress 10 of 10 is sent once, and at 11 the
        // index is already in the list.
        if (progress >= target && std::find(sent.begin(), sent.end(), index) == sent.end()) {
            SendEventFinishQuest(index);
            sent.push_back(index);
        }
    }
    // One save after the loop covers all quests added in this pass; it also runs when none was
    // added.
    Commons::SaveUserData();
}

// Shares the event name "show_rate_ev" with SendEventShowRate, but carries the chosen stars and a
// reason where the other carries an action. The place and the stars are read from StaticData, so
// they must be set before this call.
void AnalyticController::SendEventRate(std::int32_t reason) {
    AnalyticsHelper::Event::Log(
        "show_rate_ev", {Parameter::Int("show_rate_ev_highest_level", PlayerLevel()),
                         Parameter::Int("show_rate_ev_where", StaticData::isAutoShowRate),
                         Parameter::Int("show_rate_ev_star_rate", StaticData::numberSelectStar),
                         Parameter::Int("show_rate_ev_reason", reason)});
}

void AnalyticController::SendEventShowRate(std::int32_t action) {
    AnalyticsHelper::Event::Log("show_rate_ev",
                                {Parameter::Int("show_rate_ev_highest_level", PlayerLevel()),
                                 Parameter::Int("show_rate_ev_where", 0),
                                 Parameter::Int("show_rate_ev_action", action)});
}

void AnalyticController::SendEventLevelUp(const LevelUpInfo& info) {
    UserData::Data empty;
    // Both branches are existing objects, so the reference binds without copying the record. The
    // empty record must be declared first and stay in scope, because it supplies the defaults when
    // no user data is loaded.
    const UserData::Data& d = Record() ? *Record() : empty;
    const UserData::Statistic& s = d.statistic;
    std::vector<Parameter> p;
    p.push_back(Parameter::Text("result", info.result));
    // The rating, skin number and game figures are sent as text while gold and the match counters
    // are sent as integers; changing a type would change what the service receives under that key.
    p.push_back(Parameter::Text("level_up_user_elo", std::to_string(d.elo)));
    p.push_back(Parameter::Text("level_up_board_name",
                                TreeDocument::LastPathSegment(Commons::GetSpriteSkinBoard(d.board))));
    p.push_back(Parameter::Text(
        "level_up_background_name",
        TreeDocument::LastPathSegment(Commons::GetSpriteSkinBackground(d.background))));
    p.push_back(Parameter::Text("level_up_chess_name", std::to_string(d.chess)));
    p.push_back(Parameter::Text("level_up_mode_play", ModeName(info.mode)));
    p.push_back(Parameter::Text("level_up_com_level", std::to_string(info.comLevel)));
    p.push_back(Parameter::Text("level_up_number_moves", std::to_string(info.numberMoves)));
    p.push_back(Parameter::Text("level_up_number_undo", std::to_string(info.numberUndo)));
    p.push_back(Parameter::Int("level_up_gold_current", d.gold));
    // These keys end in a blank, as the service has always received them.
    p.push_back(Parameter::Int("level_up_match_id ", s.match_id));
    // The order of both arrays sets the key number: index 0 becomes level 1, index 5 level 6.
    const std::array<std::int32_t, 6> played = {s.match_level1, s.match_level2, s.match_level3,
                                                s.match_level4, s.match_level5, s.match_level6};
    const std::array<std::int32_t, 6> won = {s.winComLevel1, s.winComLevel2, s.winComLevel3,
                                             s.winComLevel4, s.winComLevel5, s.winComLevel6};
    for (std::size_t i = 0; i < 6; ++i)
        p.push_back(Parameter::Int("level_up_match_level" + std::to_string(i + 1) + " ", played[i]));
    for (std::size_t i = 0; i < 6; ++i)
        p.push_back(
            Parameter::Int("level_up_match_win_level" + std::to_string(i + 1) + " ", won[i]));
    AnalyticsHelper::Event::Log("level_up", std::move(p));
}

void AnalyticController::SendActionAfterFinish(const std::string& action) {
    AnalyticsHelper::Event::Log("ActionAfterFinish", {Parameter::Text("Action", action)});
}

void AnalyticController::SendChooseMode(GameMode mode) {
    AnalyticsHelper::Event::Log("ChooseMode", {Parameter::Text("Mode", ModeName(mode))});
}

void AnalyticController::SendSkinSelected(const std::string& kind, const std::string& itemPath) {
    // The kind itself is the parameter key here, so each kind passed in reports under its own key.
    AnalyticsHelper::Event::Log("SkinSelected",
                                {Parameter::Text(kind, TreeDocument::LastPathSegment(itemPath))});
}
