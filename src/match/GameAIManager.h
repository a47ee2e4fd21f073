// The game scene's match controller: one game of the player against the computer, from the first
// move to the result. It owns the authoritative rules board; the on-screen board offers only the
// rules board's legal moves and reports finished moves back; the engine adapter receives the
// player's moves and delivers the computer's answers. Clocks, undo and forward, results, the move
// log and the player panels are part of it. Everything runs on the frame loop: call Update(dt)
// once per frame and EndOfFrame() after it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "data/UserData.h"
#include "engine/connection/IGameAIManager.h"
#include "match/LogMoveController.h"
#include "match/MatchTimers.h"
#include "match/ports/MatchBoard.h"
#include "match/ports/MatchEngine.h"
#include "match/ports/MatchServices.h"
#include "rules/ChessBoard.h"

enum GameResult { WIN = 0, LOSE = 1, DRAW = 2 };

struct HistoryUndo {
    UserData::HistoryBoard historyBoardUndo;
    TarnChess::BoardPtr chessBoardUndo;
    // For the repetition and fifty-move draws.
    std::string repetitionKey;
    int halfMoveClock = 0;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Counters of the pieces one side has taken.
struct CapturePieceManager {
    int iPawn = 0, iKnight = 0, iBishop = 0, iRock = 0, iQueen = 0;
    std::string txtPawn = "0", txtKnight = "0", txtBishop = "0", txtRock = "0", txtQueen = "0";
    PieceColor color = WHITE;  // colour of the pieces shown (the ones this side takes)
    int style = 0;
    void initPiece(int pieceStyle, PieceColor pieceColor) {
        style = pieceStyle;
        color = pieceColor;
    }
    void capturePiece(PieceType type);
    void ApplyHistory(const std::string& sBishop, const std::string& sKnight,
                      const std::string& sPawn, const std::string& sQueen,
                      const std::string& sRock);
};

// A captured piece flying from the board to a player panel.
struct CaptureFlight {
    int id = 0;
    bool toComputerPanel = false;
    PieceType type = PAWN;
    PieceColor color = WHITE;
    int fromCell = -1;
    double elapsed = 0.0;
    static constexpr double kDuration = 1.5;
};

struct InformationPlayerInGame {
    std::string txtName;
    std::string txtElo;
    std::string imgAvatar;
    bool objChessmanEatenOpen = false;
    double timeHideChessmanEaten = 3.0;
    int eatenOpening = 0;  // which opening of the list the pending close belongs to
    PieceColor ownColor = WHITE;
    CapturePieceManager capturePiece;
    void SetInfoPlayer(const std::string& namePlayer, const std::string& elo) {
        txtName = namePlayer;
        txtElo = elo;
    }
};

struct ClockRing {
    bool active = false;
    float fill = 1.0f;
    Rgb color{34, 248, 98};
};

struct NoticePopup {
    bool open = false;
    std::string title;
    std::string content;
    std::function<void()> onHide;
};

struct ConfirmPopup {
    bool open = false;
    std::string title;
    std::string content;
    std::function<void()> onOk;
    std::function<void()> onCancel;
};

struct GameResultPanel {
    bool open = false;
    bool hasVideoButton = true;
    bool btVideoAdsVisible = true;
    bool mainMenuCentred = false;
    bool disableX2Button = false;
    int rewardGold = 0;
    int rewardElo = 0;
    std::string txtGold;
    std::string txtELO;
    std::string imgAvatar;
};

struct PopupLevelUp {
    bool open = false;
    bool lightTurning = false;
    std::string txtTitle;
    std::string txtNameLevelUp;
    int level = 0;
};

class GameAIManager : public IGameAIManager {
public:
    static inline GameAIManager* instance = nullptr;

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

    // Undo and forward.
    void Undo();
    void Forward();
    void AddUndo();
    void AddForward();
    void SetCountUndo(int undo);
    void RewardUndo(int reward);

    // Buttons and device events.
    void OnClickQuitScene();
    void BackDevice();
    void OnClickSetting();
    void OnCloseSetting();
    void OnApplicationPause(bool pauseStatus);
    void OnClickBtnChessmanEaten(bool computerPanel);
    void HideChessmanEaten(bool computerPanel);
    void ConfirmOk();
    void ConfirmCancel();
    void CloseNotice();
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
    bool IsPopupRateActive() const { return popupRateOpen; }
    void CloseRewardUndo() { popupRewardUndoOpen = false; }

    // Results.
    void showResult(GameResult result);
    void SaveGameResult(int idEndGame);
    void RevertHistory(int idEndGame);
    bool CheckShowRateUs();
    void CheckLevelUpAfterReceiveReward(int rewardElo, int rewardGold);
    void EndIfOver(bool playerMoved);
    void AddIndexModeLevel(const std::string& mode);
    void AddIndexWinModeLevel(const std::string& mode);
    void SetModeGameForHistory();
    static void SetIdHistoryMatch(std::vector<UserData::HistoryMatch>& lsMatch);

    double GetMoveTimebyGameMode() const;

    // ---- State (read by the view and by tests) ----
    TarnChess::BoardPtr curentBoard;
    PieceColor AIColor = BLACK;
    int AIlevel = 1;
    GameResult currentGameResult = LOSE;
    UserData::HistoryMatch historyMatch;
    std::vector<std::string> chessMoves;
    std::vector<HistoryUndo> historyUndos;
    int curentMoveIndex = -1;
    bool isShowAds = false;
    InformationPlayerInGame infoPlayer1, infoPlayer2;
    LogMoveController logMove;

    // Clocks.
    double gameTimes = 900.0;
    double moveTime = 0.0;
    double myTimes = 0.0, opponentTimes = 0.0;
    double myMoveTimes = 0.0, opponentMoveTimes = 0.0;
    float curSecondsRemain = 0.0f;
    float durationTime = 0.0f;
    bool isSetDuration = false;
    int oldSecondsRemain = 0;
    bool isChangeTurn = false;
    int timeStartCountRemain = 10;
    std::string txtTime1, txtMoveTime1, txtTime2, txtMoveTime2;
    ClockRing timeProgressPlayer, timeProgressCom;
    bool playerTurnHighlighted = true;

    // Undo.
    int maxUndo = 9999;
    int countUndo = 0;
    int curentNumberUndo = 0;
    bool enableUndoAction = true;
    bool getUndoFromAds = false, getForwardFromAds = false;
    bool imageAddUndo = true;
    std::string txtCountUndo;

    // Popups and panels.
    std::string modeTitle;
    NoticePopup popupNotice;
    ConfirmPopup popupConfirm;
    GameResultPanel winPanel, drawPanel, losePanel;
    PopupLevelUp popupLevelUp;
    bool popupRateOpen = false;
    bool popupRewardUndoOpen = false;
    bool popupSettingOpen = false;
    bool panelControll = true;
    bool kingEffectActive = false;
    int kingEffectCell = -1;
    std::vector<CaptureFlight> flights;
    std::string backgroundImage, boardImage;
    std::string engineFailure;  // set when the engine could not go on

    bool GameEnded() const { return resultStarted; }
    // Consecutive unusable engine answers that end the game.
    static constexpr int kMaxEngineFailures = 3;
    static constexpr const char* kEngineFailedNotice =
        "The computer's engine stopped working. The game is yours.";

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
    void ForgetUndone();
    void NewHistoryMatch();
    void ResetForNewGame();
    void ShowResultEffect(GameResult result, double timeDelay, int posKing);
    void EndByEngineFailure(const std::string& notice);
    bool DrawByRule() const;
    bool OnlyKingLeft(bool white) const;
    void TimeOut(GameResult result);

    void SetClocksForStart();
    void InitTimeForgameMode();
    void WriteMoveTexts();
    void WarningTimeLeft(double secondsMoveTime, double secondsTime);
    void DurationCountDown();
    void SetEffectTimeText(bool playerTurn);
    static Rgb ColorForRing(float fill, double timeCountdown);

    void StartUndoAction(bool isUndo);
    void ActionUndo(bool isUndo);
    void ShowNotice(const std::string& title, const std::string& content,
                    std::function<void()> onHide = {});
    void ShowConfirm(const std::string& title, const std::string& content,
                     std::function<void()> onOk, std::function<void()> onCancel);
    void ShowResultPanel(GameResultPanel& panel, int gold, int elo, bool subElo);
    void ShowLevelUp(int levelOld, int levelCurent);
    void ShowLevelPopupIfChanged(int oldLevel);
    void FileInHistory();
    std::vector<UserData::HistoryMatch>* ModeList(GameMode mode);
    UserData::Result* ModeResult(GameMode mode);
    void Save() { services.saveUserData(); }
    UserData::Data& Player();
    int Mirror(int index) const { return AIColor == WHITE ? 63 - index : index; }
    PieceColor PlayerColor() const { return AIColor == WHITE ? BLACK : WHITE; }
    void RefreshValidMoves();

    IMatchBoard& board;
    IMatchEngine& engine;
    MatchServices services;
    std::mt19937 rng;
    MatchTimers timers;
    bool resultStarted = false;
    bool rateCheckRunning = false;
    int engineFailures = 0;
    int nextFlightId = 1;
    bool x2Locked = false;
    GameResultPanel* openResultPanel = nullptr;
};
