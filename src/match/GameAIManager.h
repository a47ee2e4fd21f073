// The game scene's match controller: one game of the player against the computer, from the first
// move to the result. It owns the authoritative rules board; the on-screen board offers only the
// rules board's legal moves and reports finished moves back; the engine adapter receives the
// player's moves and delivers the computer's answers. The duties with state of their own live in
// their own classes: the clocks (MatchClock), the record of the moves with undo and forward
// (UndoHistory), the popups and result panels (MatchPopups), the result on the player record
// (ResultFiling) and the player panels (PlayerPanels.h). Everything runs on the frame loop: call
// Update(dt) once per frame and EndOfFrame() after it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "data/UserData.h"
#include "engine/connection/IGameAIManager.h"
#include "match/MatchClock.h"
#include "match/MatchPopups.h"
#include "match/PlayerPanels.h"
#include "match/ResultFiling.h"
#include "match/UndoHistory.h"
#include "match/ports/MatchBoard.h"
#include "match/ports/MatchEngine.h"
#include "match/ports/MatchServices.h"
#include "platform/DelayedActions.h"
#include "rules/ChessBoard.h"

// Why a game ended, shown under the result card's title.
enum class EndReason {
    None,
    Checkmate,
    Stalemate,
    Time,
    Repetition,
    FiftyMoves,
    InsufficientMaterial,
    Surrender,
    OpponentFailed,
};

class GameAIManager : public IGameAIManager {
public:
    static inline GameAIManager* instance = nullptr;
    // Unattended runs may fix the player's colour for every game (true: White); unset, each
    // game draws it.
    static inline std::optional<bool> fixedPlayerWhite;

    // Scene creation: skins, clocks for the mode, the mode's music, statistics and start event.
    GameAIManager(IMatchBoard& board, IMatchEngine& engine, MatchServices services = {},
                  std::uint32_t seed = std::random_device{}());
    ~GameAIManager() override;
    GameAIManager(const GameAIManager&) = delete;
    GameAIManager& operator=(const GameAIManager&) = delete;

    // Scene start: callbacks, panels, the game record, then the game itself.
    void Start();
    void GameStart();
    // One frame of the frame loop.
    void Update(double dt);
    void EndOfFrame();

    // Board callbacks (cells from the player's side).
    void CallbackMove(int from, int to, bool isPromote, PieceType piece, int enPawnIndex,
                      const std::string& typeChessSource);
    void CallCastlingMove(int kingFrom, int kingTo, const std::string& typeChessSource);
    void CallPromoteMove(int cellIndex, PieceType type);
    void CapturePiece(bool isOpponent, PieceType type, int cell);

    // Engine adapter.
    void DoAIMove(const std::string& bestMove, int promoteTo) override;
    void OnEngineFailed(const std::string& message) override;
    void OnEngineReconnecting(bool reconnecting) override;

    // Undo and forward.
    void Undo();
    void Forward();
    void AddUndo();
    void AddForward();
    void SetCountUndo(int undo) { history.SetCountUndo(undo); }
    void RewardUndo(int) { SetCountUndo(3); }

    // Buttons and device events.
    void OnClickQuitScene();
    void BackDevice();
    void OnClickSetting();
    void OnCloseSetting();
    void OnApplicationPause(bool pauseStatus);
    void OnClickBtnChessmanEaten(bool computerPanel);
    void HideChessmanEaten(bool computerPanel);
    void ConfirmOk() { popups.ConfirmOk(); }
    void ConfirmCancel() { popups.ConfirmCancel(); }
    void CloseNotice() { popups.CloseNotice(); }
    void LevelUpOkClick();
    void OnClickX2Reward();
    void BackMenu();
    void GotoMainMenu();
    void OnClickRetry();
    // Reload of the stored documents through the scene "Loading".
    void OnClickReconnect();
    // Leaves for the main menu, or quits the application when there is no player record.
    void BtnQuitClick();
    // A new game on this scene once the current one's result is shown.
    void BtnStartClick();
    void HidePopupRate();
    bool IsPopupRateActive() const { return popups.popupRateOpen; }
    void CloseRewardUndo() { popups.popupRewardUndoOpen = false; }

    // Results.
    void showResult(GameResult result);
    void SaveGameResult(int idEndGame);
    void RevertHistory(int idEndGame);
    bool CheckShowRateUs();
    void CheckLevelUpAfterReceiveReward(int rewardElo, int rewardGold);
    void EndIfOver(bool playerMoved);

    double GetMoveTimebyGameMode() const;

    // ---- State (read by the view and by tests) ----
    TarnChess::BoardPtr curentBoard;
    PieceColor AIColor = BLACK;
    int AIlevel = 1;
    GameResult currentGameResult = LOSE;
    bool isShowAds = false;
    InformationPlayerInGame infoPlayer1, infoPlayer2;
    CaptureFlights flights;
    MatchClock clock;
    UndoHistory history;
    MatchPopups popups;
    ResultFiling filing;

    std::string modeTitle;
    bool panelControll = true;
    bool kingEffectActive = false;
    int kingEffectCell = -1;
    std::string backgroundImage, boardImage;
    std::string engineFailure;        // set when the engine could not go on
    bool engineReconnecting = false;  // the engine failed and is being started again

    // What a screen reader is told last (the computer's move, a check, the result), in the
    // player's language; serial counts the announcements, so a repeated text is told again.
    struct Announcement {
        std::string text;
        int serial = 0;
    } announcement;
    void Announce(const std::string& text);

    bool GameEnded() const { return resultStarted; }
    EndReason endReason = EndReason::None;
    // The reason's text in the player's language (key, then the English text when none).
    static std::string EndReasonText(EndReason reason);
    // Consecutive unusable engine answers that end the game.
    static constexpr int kMaxEngineFailures = 3;
    static constexpr const char* kEngineFailedNotice =
        "The computer's engine stopped working.";
    // Under the notice of a game the computer could not finish.
    static constexpr const char* kUnfinishedText = "This game does not count.";
    static constexpr const char* kEngineReconnectingNotice = "Reconnecting to the computer…";

private:
    friend class GameAIManagerTestAccess;

    std::string DoAIMoveFirst();
    void CallAIMoveAndCastling(int from, int to, int enPassantPos, int promoteTo,
                               const TarnChess::ChessMove& move);
    void OnPlayerMove(int from, int to, int enPassantPos, int promoteTo,
                      const TarnChess::ChessMove& move);
    void AddHistoryAfterMove(const TarnChess::BoardPtr& board, int cellFrom, int cellTo,
                             const TarnChess::ChessMove& move, const std::string& fen,
                             const std::string& typeChessSource);
    void ForgetUndone() { history.ForgetUndone(filing.historyMatch.historyBoards); }
    void NewHistoryMatch();
    void ResetForNewGame();
    void ShowResultEffect(GameResult result, double timeDelay, int posKing, EndReason reason);
    void EndByEngineFailure(const std::string& notice);
    void DrawIfByRule();
    bool OnlyKingLeft(bool white) const;
    void TimeOut(GameResult result);
    void InitTimeForgameMode();

    void StartUndoAction(bool isUndo);
    void ActionUndo(bool isUndo);
    void ShowLevelPopupIfChanged(int oldLevel);
    void CountGameStarted();
    void Save();
    // The player record; without one the game is played on a record of its own that is never
    // saved, so no empty record can replace the player's.
    UserData::Data& Player();
    int Mirror(int index) const { return AIColor == WHITE ? 63 - index : index; }
    PieceColor PlayerColor() const { return AIColor == WHITE ? BLACK : WHITE; }
    void RefreshValidMoves();
    void Vibrate();

    IMatchBoard& board;
    IMatchEngine& engine;
    MatchServices services;
    std::mt19937 rng;
    Platform::DelayedActions timers;
    bool resultStarted = false;
    int engineFailures = 0;
    std::optional<UserData::Data> unsavedRecord;
};
