// Result panels, rating and gold, level popup, filing, the rate prompt, surrender and pause.
#include <functional>

#include "MatchTestSupport.h"
#include "match/LevelUserManager.h"
#include "match/MatchRules.h"
#include "platform/Clock.h"
#include "platform/UiModels.h"

namespace {
// Dereferences the optional player record without testing it, so it may be used only while
// StaticData::userData is filled. MatchFixture::SetUp fills it, and a test that resets it must
// read its results elsewhere.
UserData::Data& Player() {
    return StaticData::userData->data;
}
}  // namespace

class ResultFixture : public MatchFixture {
protected:
    // Jumps straight to the result step, so a test needs no moves or frames before it reads the
    // panels, the rating and the filed record.
    void Finish(GameResult result) { match->showResult(result); }
};

TEST_F(ResultFixture, RatingChangesAndPanelTexts) {
    // The sign follows the change really applied, and the result decides it only when that change
    // is zero. A loss from 95 is lifted to the floor of 100 and reads "+5", while a loss at
    // exactly 100 reads "-0" and an even draw "+0".
    struct Case {
        const char* name;
        int elo, comp;
        GameResult result;
        int eloAfter;
        const char* txtElo;
    } cases[] = {
        {"loss floored at 100", 105, 114, LOSE, 100, "-5"},
        {"loss at the floor reads -0", 100, 1200, LOSE, 100, "-0"},
        {"below the floor is lifted", 95, 1200, LOSE, 100, "+5"},
        {"even draw", 1200, 1200, DRAW, 1200, "+0"},
        {"even loss", 1200, 1200, LOSE, 1188, "-12"},
        {"even win", 1200, 1200, WIN, 1212, "+12"},
        {"win against strength 0", 500, 0, WIN, 500, "+0"},
        {"both ratings 0", 0, 0, WIN, 12, "+12"},
    };
    for (const auto& c : cases) {
        StartAs(WHITE);
        // Rating and strength are set after the start because showResult takes both as they stand
        // when the game ends. The player record also outlives StartAs, so each case must overwrite
        // the rating the last one left.
        Player().elo = c.elo;
        StaticData::indexStreng = c.comp;
        Finish(c.result);
        EXPECT_EQ(Player().elo, c.eloAfter) << c.name;
        const GameResultPanel& panel = c.result == WIN    ? match->popups.winPanel
                                       : c.result == DRAW ? match->popups.drawPanel
                                                          : match->popups.losePanel;
        EXPECT_TRUE(panel.open) << c.name;
        EXPECT_EQ(panel.txtELO, c.txtElo) << c.name;
        // The filed record holds the change after the floor is applied: 105 dropping to 100 is
        // filed as -5.
        EXPECT_EQ(match->filing.historyMatch.elo, c.eloAfter - c.elo) << c.name;
        EXPECT_FALSE(match->panelControll);
    }
}

TEST_F(ResultFixture, GoldForAWinByLevelAndCounters) {
    for (int level : {1, 8, 12}) {
        // The level must be chosen before the start, and the record is copied after it, so the
        // differences below measure what the result alone adds. Totals carry over from one pass to
        // the next because StartAs does not refill the player record.
        StaticData::idLevelCOM = level;
        StartAs(WHITE);
        const auto before = Player().statistic;
        const int goldBefore = Player().gold;
        Finish(WIN);
        const int gold = Player().gold - goldBefore;
        // The band is 25 wide and moves up by 20 per level: 45 to 69 at level 1, 265 to 289 at
        // level 12. The amount is random, so the panel and the filed record are compared with the
        // gold really added.
        EXPECT_GE(gold, 25 + 20 * level);
        EXPECT_LE(gold, 49 + 20 * level);
        EXPECT_EQ(match->popups.winPanel.txtGold, "+" + std::to_string(gold));
        EXPECT_EQ(match->filing.historyMatch.gold, gold);
        const auto& s = Player().statistic;
        EXPECT_EQ(s.match_id, before.match_id + 1);
        EXPECT_EQ(s.winRandom, before.winRandom + 1);
        EXPECT_EQ(s.winBasic, before.winBasic + 1);
        EXPECT_EQ(s.basic.win, before.basic.win + 1);
        EXPECT_EQ(s.current_level, before.current_level + 1);
        // Only levels 1..6 have counters of their own.
        EXPECT_EQ(s.match_level1 - before.match_level1, level == 1 ? 1 : 0);
        EXPECT_EQ(s.winComLevel1 - before.winComLevel1, level == 1 ? 1 : 0);
        EXPECT_EQ(s.basic_win_level1 - before.basic_win_level1, level == 1 ? 1 : 0);
    }
    // StartAs empties the recorder, so this looks at the last win, the one at level 12. The
    // recorder writes an event as its name followed by " key=value" for each parameter.
    EXPECT_NE(std::find(rec.events.begin(), rec.events.end(), "level_up resultMatch=Win"),
              rec.events.end());
}

TEST_F(ResultFixture, LevelPopupOnCrossingAThreshold) {
    // The popup depends on crossing a title threshold, not on the result: a draw from 895 against
    // 3000 gains enough to reach 900 and become Expert. An even win at 950 gives 962, still within
    // Expert's 900 to 1149, so nothing opens.
    struct Case {
        int elo, comp;
        GameResult result;
        bool open;
        const char* title;
        const char* name;
        const char* sound;
    } cases[] = {
        {890, 2000, WIN, true, "LEVEL UP !", "Expert", "sfx_rankup"},
        {905, 900, LOSE, true, "LEVEL DOWN !", "Bishop", "sfx_rankdown"},
        {895, 3000, DRAW, true, "LEVEL UP !", "Expert", "sfx_rankup"},
        {950, 950, WIN, false, "", "", ""},
    };
    for (const auto& c : cases) {
        StartAs(WHITE);
        Player().elo = c.elo;
        StaticData::indexStreng = c.comp;
        Finish(c.result);
        EXPECT_EQ(match->popups.popupLevelUp.open, c.open) << c.elo;
        if (!c.open) continue;
        EXPECT_EQ(match->popups.popupLevelUp.txtTitle, c.title);
        EXPECT_EQ(match->popups.popupLevelUp.txtNameLevelUp, c.name);
        // Each StartAs begins with an empty recorder, so one means the sound was played once for
        // this very popup.
        EXPECT_EQ(rec.count(c.sound), 1);
        EXPECT_TRUE(match->popups.popupLevelUp.lightTurning);
        match->BackDevice();  // the device key presses its OK
        EXPECT_FALSE(match->popups.popupLevelUp.open);
        EXPECT_FALSE(match->popups.popupLevelUp.lightTurning);
    }
}

TEST_F(ResultFixture, DoublingTheRewardAfterAVideo) {
    StartAs(WHITE);
    // Must come after StartAs, which replaces the recorder and with it this flag.
    rec.rewardedReady = true;
    Player().elo = 1200;
    Finish(WIN);
    const int gold = match->popups.winPanel.rewardGold;
    const int goldAfterWin = Player().gold;
    // The recorded video service reports its end before it returns, so the doubled reward can be
    // checked straight away without running frames.
    match->OnClickX2Reward();
    EXPECT_EQ(match->popups.winPanel.txtGold, "+" + std::to_string(2 * gold));
    EXPECT_EQ(match->popups.winPanel.txtELO, "+24");
    // Doubling adds the single amount a second time. The rating works the same way: 1200 + 12 for
    // the win, then another 12, gives 1224 and the text "+24".
    EXPECT_EQ(Player().gold, goldAfterWin + gold);
    EXPECT_EQ(Player().elo, 1224);
    EXPECT_FALSE(match->popups.winPanel.btVideoAdsVisible);
    EXPECT_TRUE(match->popups.winPanel.mainMenuCentred);
    EXPECT_TRUE(match->isShowAds);
    EXPECT_EQ(match->filing.historyMatch.gold, gold) << "the history keeps the single amount";

    // Without a video: a notice, nothing else.
    StartAs(WHITE);
    Finish(WIN);
    const int goldNow = Player().gold;
    match->OnClickX2Reward();
    EXPECT_EQ(match->popups.popupNotice.title, "Notification");
    EXPECT_EQ(match->popups.popupNotice.content, "No ads available!");
    EXPECT_EQ(Player().gold, goldNow);
    // The button is blocked when the notice appears and is released by elapsed frame time, so it
    // needs Update calls to come back.
    EXPECT_TRUE(match->popups.winPanel.disableX2Button);
    Frames(1.5);
    EXPECT_FALSE(match->popups.winPanel.disableX2Button);

    // A loss has nothing to double.
    StartAs(WHITE);
    rec.rewardedReady = true;
    Finish(LOSE);
    const int eloAfterLoss = Player().elo;
    EXPECT_FALSE(match->popups.losePanel.btVideoAdsVisible);
    // Called directly although the button is hidden and a video is ready, which shows that the
    // handler itself refuses a loss and does not rely on the button's visibility.
    match->OnClickX2Reward();
    EXPECT_EQ(Player().elo, eloAfterLoss);
}

TEST_F(ResultFixture, RatePromptOpensTwoSecondsAfterTheThirdWinOnly) {
    // Two earlier wins are preset, so the next one is the third. It goes into the shared player
    // record, which StartAs keeps.
    Player().statistic.winRandom = 2;
    StartAs(WHITE);
    Finish(WIN);
    // Seven steps of 0.25 s stop just short of the two-second delay; the two steps further down
    // bring the total to 2.25 s and pass it.
    Frames(1.75);
    EXPECT_FALSE(match->popups.popupRateOpen);
    Frames(0.5);
    EXPECT_TRUE(match->popups.popupRateOpen);
    EXPECT_EQ(Player().countShowRateUs, 1);
    EXPECT_EQ(StaticData::isAutoShowRate, 1);
    // While it is open the menu and replay buttons do nothing else.
    match->BackMenu();
    match->OnClickRetry();
    EXPECT_TRUE(std::find(rec.clicks.begin(), rec.clicks.end(), "RePlayBtn") == rec.clicks.end());
    match->HidePopupRate();
    EXPECT_FALSE(match->popups.popupRateOpen);

    // Presets the third win again. The prompt counter and StaticData::isAutoShowRate keep their
    // values because StartAs does not call ResetToDefaults, and they stand for the prompt already
    // shown.
    Player().statistic.winRandom = 2;
    StartAs(WHITE);
    Finish(WIN);
    Frames(2.5);
    EXPECT_FALSE(match->popups.popupRateOpen) << "never a second time";
}

TEST_F(ResultFixture, SurrenderIsALossAtOnceAndFilesThePlayedLine) {
    StartAs(WHITE);
    board.Play("e2-e4");
    // The computer's replies are handed to the match directly, so the line is fixed and does not
    // depend on a search by the engine.
    match->DoAIMove("e7-e5", 0);
    board.Play("d2-d4");
    match->DoAIMove("d7-d5", 0);
    match->Undo();
    // An open notice would take the Back key before the surrender question could appear, so it is
    // closed first.
    match->CloseNotice();
    Frames(0.25);
    match->BackDevice();
    EXPECT_EQ(match->popups.popupConfirm.title, "Surrender");
    EXPECT_EQ(match->popups.popupConfirm.content, "Do you want surrender?");
    match->ConfirmOk();
    EXPECT_EQ(rec.count("sfx_giveup"), 1);
    // Confirming ends the game, but the result is shown and filed by a later frame; without this
    // step the panel would still be closed.
    Frames(0.25);
    EXPECT_TRUE(match->popups.losePanel.open);
    const auto& filed = Player().history.basic.at(0);
    // The three entries are the start position, e2-e4 and e7-e5. The undo took back d2-d4 and
    // d7-d5 together.
    EXPECT_EQ(filed.historyBoards.size(), 3u) << "undone positions are not filed";
    EXPECT_EQ(filed.historyChessBoard.size(), 3u);
    EXPECT_EQ(filed.result, -1);
    EXPECT_EQ(Player().statistic.basic.lose, 1);

    // Cancel keeps playing.
    StartAs(WHITE);
    match->OnClickQuitScene();
    match->ConfirmCancel();
    Frames(1.0);
    EXPECT_FALSE(match->GameEnded());
}

// Whatever ends the game after an undo, the filed record holds only the line actually played:
// the start and the two half-moves left after taking back the second pair.
TEST_F(ResultFixture, EveryEndAfterAnUndoFilesOnlyThePlayedLine) {
    struct Case {
        const char* name;
        // Holds the action that ends the game. For the time-out it does nothing, because the
        // frames run afterwards are what end that game.
        std::function<void(GameAIManager&)> end;
        EndReason reason;
    } cases[] = {
        {"surrender", [](GameAIManager& m) { m.OnClickQuitScene(); m.ConfirmOk(); },
         EndReason::Surrender},
        {"time-out", [](GameAIManager&) {}, EndReason::Time},
    };
    for (const auto& c : cases) {
        // Clears the last case's record, so at(0) below can only be the game of this case.
        Player().history = {};
        StartAs(WHITE);
        board.Play("e2-e4");
        match->DoAIMove("e7-e5", 0);
        board.Play("d2-d4");
        match->DoAIMove("d7-d5", 0);
        match->Undo();
        match->CloseNotice();
        Frames(0.25);
        c.end(*match);
        // The basic mode allows 600 s, and after the undo it is the player's turn, so 700 s runs
        // the clock out. In the surrender case the game is already over and the extra time must
        // change neither the reason nor the filed line.
        Frames(700);  // long enough for the player's clock to run out
        ASSERT_TRUE(match->popups.losePanel.open) << c.name;
        EXPECT_EQ(match->endReason, c.reason) << c.name;
        const auto& filed = Player().history.basic.at(0);
        EXPECT_EQ(filed.historyBoards.size(), 3u) << c.name;
        EXPECT_EQ(filed.historyChessBoard.size(), 3u) << c.name;
        EXPECT_EQ(match->history.chessMoves.size(), 3u) << c.name << ": the log as played";
    }
}

TEST_F(ResultFixture, HistoryKeepsTheFifteenNewestPerMode) {
    for (int i = 0; i < 16; ++i) {
        StartAs(WHITE);
        // The record is created at the start and filed by Finish, so a name written in between
        // marks the game in the history.
        match->filing.historyMatch.strNamePlayer = "game " + std::to_string(i);
        Finish(DRAW);
    }
    const auto& basic = Player().history.basic;
    ASSERT_EQ(basic.size(), 15u);
    // Newest games go to the front and ids are renumbered to match the position. Of games 0 to 15,
    // game 15 gets id 0, game 1 gets id 14 and game 0 drops out.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(basic[static_cast<std::size_t>(i)].id, i);
    EXPECT_EQ(basic.front().strNamePlayer, "game 15");
    EXPECT_EQ(basic.back().strNamePlayer, "game 1");
    // The field holds eight rows of text with rank 8 first, a space for an empty square and a
    // newline after each row, which is not standard FEN.
    EXPECT_EQ(basic.front().historyBoards.front().fen,
              "rnbqkbnr\npppppppp\n        \n        \n        \n        \nPPPPPPPP\nRNBQKBNR\n");
}

TEST_F(ResultFixture, PauseFilesAProvisionalLossAndReturnWithdrawsIt) {
    StartAs(WHITE);
    board.Play("e2-e4");
    // Copies the whole record by value, so later changes to the live one do not reach it and the
    // withdrawal can be compared exactly.
    const auto before = Player();
    // The loss is filed while the match is paused and stands until it resumes. Resuming must
    // restore the counters as well as the history, or the game would be counted twice when it
    // really ends.
    match->OnApplicationPause(true);
    EXPECT_EQ(Player().history.basic.size(), 1u);
    EXPECT_EQ(Player().statistic.basic.lose, before.statistic.basic.lose + 1);
    match->OnApplicationPause(false);
    EXPECT_EQ(Player().history, before.history);
    EXPECT_EQ(Player().statistic.basic.lose, before.statistic.basic.lose);
    EXPECT_EQ(Player().statistic.match_id, before.statistic.match_id);
    EXPECT_EQ(Player().statistic.match_level1, before.statistic.match_level1);

    // On the result screen pausing changes nothing.
    match->OnClickQuitScene();
    match->ConfirmOk();
    Frames(0.25);
    // Taken after the real loss is filed: a pause from here on must not add a second, provisional
    // one.
    const auto filed = Player().history;
    match->OnApplicationPause(true);
    EXPECT_EQ(Player().history, filed);
}

// With several popups open at once, Back closes the topmost only, in the order confirmation,
// notice, options; then it asks to surrender. On the result, the level popup goes before the
// panel, which then leads back to the menu.
TEST_F(ResultFixture, BackKeyClosesPopupsInOrder) {
    StartAs(WHITE);
    match->OnClickSetting();
    match->Undo();  // notice "You cannot do undo yet!" over the options
    match->OnClickQuitScene();  // and the surrender question over both
    ASSERT_TRUE(match->popups.popupSettingOpen && match->popups.popupNotice.open &&
                match->popups.popupConfirm.open);
    match->BackDevice();
    EXPECT_FALSE(match->popups.popupConfirm.open);
    EXPECT_TRUE(match->popups.popupNotice.open);
    EXPECT_TRUE(match->popups.popupSettingOpen);
    match->BackDevice();
    EXPECT_FALSE(match->popups.popupNotice.open);
    EXPECT_TRUE(match->popups.popupSettingOpen);
    match->BackDevice();
    EXPECT_FALSE(match->popups.popupSettingOpen);
    EXPECT_FALSE(match->popups.popupConfirm.open);
    match->BackDevice();
    EXPECT_TRUE(match->popups.popupConfirm.open) << "nothing left to close: surrender?";
    match->ConfirmCancel();

    Player().elo = 905;  // the loss takes the rating below 900: the level popup opens
    // StartAs leaves the strength at 1200 from SetUp, and a loss against it costs more than the 5
    // points that separate 905 from 900.
    Finish(LOSE);
    ASSERT_TRUE(match->popups.popupLevelUp.open);
    match->BackDevice();
    EXPECT_FALSE(match->popups.popupLevelUp.open);
    EXPECT_TRUE(match->popups.losePanel.open);
    // The first Back press is used up by the level popup, so the match must still be on its own
    // screen here.
    EXPECT_NE(StaticData::statusUI, StatusUI::MainUI);
    match->BackDevice();  // on a result panel: back to the menu
    EXPECT_EQ(StaticData::statusUI, StatusUI::MainUI);
    EXPECT_NE(std::find(rec.clicks.begin(), rec.clicks.end(), "Gameplay_MainMenuBtn"),
              rec.clicks.end());
}

TEST_F(ResultFixture, ReconnectAndQuitLeaveTheScene) {
    StartAs(WHITE);
    match->OnClickReconnect();
    EXPECT_EQ(rec.count("sfx_click"), 1);
    match->BtnQuitClick();
    EXPECT_EQ(rec.loaded, (std::vector<std::string>{"Loading", "UI"}));
    EXPECT_EQ(StaticData::statusUI, StatusUI::MainUI);
    EXPECT_EQ(rec.quits, 0);

    // Without a player record Quit ends the application instead of loading the menu, so the list
    // of loaded scenes stays at two.
    StaticData::userData.reset();
    match->BtnQuitClick();
    EXPECT_EQ(rec.quits, 1);
    EXPECT_EQ(rec.loaded.size(), 2u);
}

TEST_F(ResultFixture, StartAfterAFinishedGameBeginsAFreshOne) {
    StartAs(WHITE);
    match->BtnStartClick();  // a running game is not restarted
    EXPECT_EQ(engine.starts.size(), 1u);

    board.Play("e2-e4");
    match->DoAIMove("d7-d5", 0);
    // The capture gives the player a taken pawn, so the "0" expected after the restart shows that
    // the count was really cleared.
    board.Play("e4-d5");  // the player takes a pawn
    match->OnClickQuitScene();
    match->ConfirmOk();
    match->BtnStartClick();  // the loss is not filed yet: no restart
    EXPECT_TRUE(match->GameEnded());
    Frames(0.25);
    ASSERT_TRUE(match->popups.losePanel.open);
    const int eloAfter = Player().elo;
    // Games per level are counted when a game starts, so the number is read after the first game
    // and must rise by one as soon as the second begins.
    const int gamesCounted = Player().statistic.basic_level1;

    match->BtnStartClick();
    EXPECT_FALSE(match->GameEnded());
    EXPECT_FALSE(match->popups.losePanel.open);
    EXPECT_TRUE(match->panelControll);
    EXPECT_EQ(board.GetGameState(), BoardGameState::PLAYING);
    EXPECT_EQ(engine.starts.size(), 2u);
    // The new game's card must show the rating after the loss, not the one the first game began
    // with.
    EXPECT_EQ(match->infoPlayer1.txtElo, "Elo " + std::to_string(eloAfter));
    EXPECT_EQ(match->infoPlayer1.capturePiece.txtPawn, "0");
    EXPECT_EQ(Player().statistic.basic_level1, gamesCounted + 1);
    EXPECT_EQ(match->history.countUndo, 0);
    EXPECT_DOUBLE_EQ(match->clock.myTimes, match->clock.gameTimes);
    // Only the new game's records: its start position, plus the computer's opening as Black.
    const std::size_t expected = match->AIColor == BLACK ? 1u : 2u;
    EXPECT_EQ(match->history.historyUndos.size(), expected);
    EXPECT_EQ(match->history.chessMoves.size(), expected);
    EXPECT_EQ(match->filing.historyMatch.historyBoards.size(), expected);
    // The index points at the last record, so it is one less than the number of records: 0 when
    // the player opens, 1 when the computer has already moved.
    EXPECT_EQ(match->history.curentMoveIndex, static_cast<int>(expected) - 1);
    // Gives any timer or result step left over from the surrendered game time to act; it must
    // neither end the new game nor file a second record.
    Frames(5.0);
    EXPECT_FALSE(match->GameEnded());
    EXPECT_EQ(Player().history.basic.size(), 1u);
    // Four positions: the start, e2-e4, d7-d5 and the capture e4-d5.
    EXPECT_EQ(Player().history.basic[0].historyBoards.size(), 4u) << "the old game as filed";
}

TEST_F(ResultFixture, WithoutAPlayerRecordTheGameIsPlayedButNothingIsCreatedOrSaved) {
    StaticData::userData.reset();
    // Built directly because the colour does not matter here, so one fixed seed is enough. The
    // record has to be gone before construction and Start, so that both run without it.
    match = std::make_unique<GameAIManager>(board, engine, RecordingServices(rec), 1);
    match->Start();
    match->OnClickQuitScene();
    match->ConfirmOk();
    Frames(1.0);
    EXPECT_TRUE(match->popups.losePanel.open);
    EXPECT_FALSE(StaticData::userData.has_value());
    EXPECT_EQ(rec.saves, 0);
}

// The reason under the result card's title, for every way a game ends (English without a
// locale table).
TEST(ResultReason, EveryEndHasItsText) {
    // A plain TEST has no fixture to reset the shared state, so it is done here to keep a locale
    // table from changing the English texts.
    StaticData::ResetToDefaults();
    const std::pair<EndReason, const char*> cases[] = {
        {EndReason::Checkmate, "Checkmate"},
        {EndReason::Stalemate, "Stalemate"},
        {EndReason::Time, "Out of time"},
        {EndReason::Repetition, "Threefold repetition"},
        {EndReason::FiftyMoves, "Fifty-move rule"},
        {EndReason::InsufficientMaterial, "Insufficient material"},
        {EndReason::Surrender, "Surrender"},
        {EndReason::OpponentFailed, "The computer could not continue"},
        {EndReason::None, ""},
    };
    for (const auto& [reason, text] : cases) {
        EXPECT_EQ(GameAIManager::EndReasonText(reason), text);
    }
}

// The player's level title and picture by Elo, a negative Elo counting as 0.
TEST(LevelUser, TitleAndPictureByElo) {
    StaticData::ResetToDefaults();
    struct Case {
        int elo;
        const char* title;
        const char* picture;
    } cases[] = {{-40, "Basic", "Icon/Level/1"}, {99, "Basic", "Icon/Level/1"},
                 {100, "Pawn", "Icon/Level/2"},  {1149, "Expert", "Icon/Level/7"},
                 {2500, "King", "Icon/Level/12"}, {9000, "King", "Icon/Level/12"}};
    LevelUserManager levels;
    for (const auto& c : cases) {
        // The picture number is the level from MatchRules::GetLevelPlayerByElo, so 100 gives level
        // 2. They differ below zero: that function returns 0 for -1, while the title and picture
        // fall back to level 1.
        EXPECT_EQ(LevelUserManager::TitleOf(c.elo), c.title) << c.elo;
        EXPECT_EQ(levels.PictureOf(c.elo), c.picture) << c.elo;
    }
    Platform::UiText text;
    Platform::UiImage icon;
    levels.GetLevelUser(text, icon);  // no player record: a new player
    EXPECT_EQ(text.textStd(), "Basic");
    StaticData::userData.emplace();
    StaticData::userData->data.elo = 1400;
    levels.GetLevelUser(text, icon);
    EXPECT_EQ(text.textStd(), "Master");
    EXPECT_EQ(icon.spriteStd(), "Icon/Level/9");
    // There is no TearDown in a plain TEST, so the record created above is removed by hand before
    // other tests run.
    StaticData::ResetToDefaults();
}

// The filed game's time stamp comes from the platform clock, which a test can pin.
TEST_F(ResultFixture, TheGamesTimeStampComesFromThePlatformClock) {
    // The clock must be pinned before StartAs, because the stamp is already in the record once the
    // game has started.
    Platform::Clock::Instance().pinUtcMilliseconds(1'700'000'000'000);
    StartAs(WHITE);
    EXPECT_EQ(match->filing.historyMatch.time, MatchRules::FormatMatchTime(1'700'000'000'000.0));
    // The clock is one shared instance, so a time left pinned would carry over into later tests in
    // the same process.
    Platform::Clock::Instance().useSystemUtc();
}

// Start on the same scene sends the mode's start event again, as opening the scene did.
TEST_F(ResultFixture, StartAgainResendsTheModesStartEvent) {
    // The mode has to be set before the start, since the event name depends on it.
    StaticData::gameMode = QUICK;
    StartAs(WHITE);
    const auto starts = [&] {
        return std::count(rec.events.begin(), rec.events.end(), "history_quick");
    };
    EXPECT_EQ(starts(), 1);
    match->OnClickQuitScene();
    match->ConfirmOk();
    // Start is ignored until the loss has been shown, so this frame is needed for the restart to
    // happen. The recorder is kept across it, and the count therefore goes from 1 to 2.
    Frames(0.25);
    match->BtnStartClick();
    EXPECT_EQ(starts(), 2);
}
