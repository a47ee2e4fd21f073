/*
 * Drives one game by turning moves finished on the screen and answers from the engine into new
 * positions on the rules board. The constructor picks skins, clocks and music; Start then wires
 * the board callbacks and calls GameStart, which settles the colours. A player's move enters at
 * CallbackMove and an engine answer at DoAIMove; accepted ones replace curentBoard, are recorded
 * in history and lead to EndIfOver. Screen cells and rules-board squares differ when the player
 * has Black, and Mirror converts between them by AIColor. Once resultStarted is set, later moves,
 * clock ticks and second endings are turned away.
 */
#include "match/GameAIManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "board/ChessCommon.h"
#include "data/Commons.h"
#include "data/PlayerRecord.h"
#include "data/StaticData.h"
#include "match/MatchRules.h"
#include "match/MoveAnnouncer.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "rules/BoardText.h"
#include "rules/Evaluator.h"

using TarnChess::BoardPtr;
using TarnChess::ChessBoard;
using TarnChess::ChessMove;
using TarnChess::Coordinate;

void GameAIManager::Announce(const std::string& text) {
    if (text.empty()) return;
    announcement.text = text;
    ++announcement.serial;
}

namespace {

void LogError(const std::string& text) {
    Platform::Log::Warning("[match] " + text);
}

// Board index (a1 = 0) of a rules-board coordinate (row 0 = rank 8).
int BoardIndexOf(const Coordinate& c) {
    // Rows count down from rank 8 while the index counts up from rank 1, hence 7 - row: e2 is row
    // 6, column 4, so 4 + 8 * 1 = 12.
    return c.col + 8 * (7 - c.row);
}

// The platform clock, which tests can pin.
double NowMilliseconds() {
    return static_cast<double>(Platform::Clock::Instance().utcNowMilliseconds());
}

const ChessMove kStartMove(true, Coordinate(0, 0), Coordinate(0, 0));

}  // namespace

// ---------------------------------------------------------------- scene creation and start

GameAIManager::GameAIManager(IMatchBoard& boardController, IMatchEngine& engineAdapter,
                             MatchServices matchServices, std::uint32_t seed)
    : board(boardController), engine(engineAdapter), services(std::move(matchServices)), rng(seed) {
    clock.onCountdown = [this] { services.playSfx("sfx_countdown"); };
    const auto& data = Player();
    backgroundImage = Commons::GetSpriteSkinBackground(data.background);
    boardImage = Commons::GetSpriteSkinBoard(data.board);
    InitTimeForgameMode();
}

// Another manager may have taken over the pointer in its own Start before this one is destroyed;
// clearing it unconditionally would lose that one.
GameAIManager::~GameAIManager() {
    if (instance == this) instance = nullptr;
}

// The fallback record is created on the first call without stored data and then kept, so the error
// is logged once and Elo or gold changed during play can be read back by later calls.
UserData::Data& GameAIManager::Player() {
    if (StaticData::userData) return StaticData::userData->data;
    if (!unsavedRecord) {
        LogError("no player record: the game is played but not kept");
        unsavedRecord.emplace();
    }
    return *unsavedRecord;
}

void GameAIManager::Save() {
    if (StaticData::userData) services.saveUserData();
}

void GameAIManager::Vibrate() {
    if (StaticData::gameSetting && StaticData::gameSetting->data.vibration) services.vibrate();
}

// The order matters: NewHistoryMatch reads the Elo texts that SetInfoPlayer fills in, and
// GameStart writes the colour and the first position into the match record that NewHistoryMatch
// begins.
void GameAIManager::Start() {
    instance = this;
    clock.myTimes = clock.opponentTimes = clock.gameTimes;
    IMatchBoard::Callbacks cb;
    cb.callMove = [this](int from, int to, bool isPromote, PieceType piece, int en,
                         const std::string& letter) {
        CallbackMove(from, to, isPromote, piece, en, letter);
    };
    cb.callCastlingMove = [this](int from, int to, const std::string& letter) {
        CallCastlingMove(from, to, letter);
    };
    cb.callPromoteMove = [this](int cell, PieceType type) { CallPromoteMove(cell, type); };
    cb.callbackCapture = [this](bool isOpponent, PieceType type, int cell) {
        CapturePiece(isOpponent, type, cell);
    };
    cb.setCountUndo = [this](int undo) { SetCountUndo(undo); };
    board.SetCallbacks(std::move(cb));

    auto& data = Player();
    modeTitle = std::string(ModeTitle(StaticData::gameMode));
    const std::string levelName(MatchRules::LevelName(StaticData::idLevelCOM));
    infoPlayer1.SetInfoPlayer(data.displayName, "Elo " + std::to_string(data.elo));
    infoPlayer2.SetInfoPlayer(levelName, "Elo " + std::to_string(StaticData::indexStreng));

    NewHistoryMatch();

    SetCountUndo(0);
    GameStart();
    services.reportOnlineTime();
    board.SetPieceStyle(data.chess);
    infoPlayer1.imgAvatar = services.playerAvatar();
    infoPlayer2.imgAvatar =
        "Avatar/Com/" + std::to_string(std::clamp(StaticData::idLevelCOM, 1, 12));
    if (auto* list = PlayerRecord::GamesOf(Player(), StaticData::gameMode)) {
        PlayerRecord::NumberGames(*list);
    }
    Save();
    services.sendEvent("scene_name", {{"scene_name", "Gameplay"}});
}

void GameAIManager::NewHistoryMatch() {
    filing.Begin(Player(), StaticData::idLevelCOM, infoPlayer1.txtElo, infoPlayer2.txtElo,
                 StaticData::gameMode, NowMilliseconds());
}

// Needs a match record that has already been begun. AIColor has to be set before DoAIMoveFirst
// runs, because Mirror uses it to turn squares into screen cells.
void GameAIManager::GameStart() {
    clock.ResetForStart(StaticData::gameMode);
    const auto& data = Player();
    curentBoard = ChessBoard::NewGame();
    std::uniform_int_distribution<int> coin(0, 1);
    const bool drawnWhite = coin(rng) == 1;
    const bool playerWhite = fixedPlayerWhite.value_or(drawnWhite);
    // The board picture is named by the last part of its path.
    board.AlignBoardChess(boardImage.substr(boardImage.find_last_of('/') + 1));
    const PieceColor playerColor = playerWhite ? WHITE : BLACK;
    AIColor = playerWhite ? BLACK : WHITE;
    filing.historyMatch.myColor = playerWhite ? 1 : 0;
    infoPlayer1.ownColor = playerColor;
    infoPlayer2.ownColor = AIColor;
    // Each panel counts the pieces of the other side.
    infoPlayer1.capturePiece.initPiece(data.chess, AIColor);
    infoPlayer2.capturePiece.initPiece(data.chess, playerColor);
    board.InitStartPiece(!playerWhite, data.chess, data.chess, nullptr, false);
    board.SetMyTurn(playerWhite);
    if (playerWhite) {
        RefreshValidMoves();
        Vibrate();
    }
    std::string engineText;
    if (playerWhite) {
        // The -1 cells mean that no move led here; ActionUndo tests for them and highlights
        // nothing when it returns to this record.
        AddHistoryAfterMove(curentBoard, -1, -1, kStartMove, std::string(MatchRules::kStartFen),
                            "");
    } else {
        curentBoard->GetValidMoves();
        engineText = DoAIMoveFirst();
    }
    engine.StartEngineStockfish(engineText);
}

// The computer's opening move comes from the built-in Evaluator, because the engine is started
// only after this returns. The start position is recorded before the move, and the returned board
// text is what GameStart hands to the engine.
std::string GameAIManager::DoAIMoveFirst() {
    ChessMove start = kStartMove;
    start.isMyTurn = false;
    AddHistoryAfterMove(curentBoard, -1, -1, start,
                        TarnChess::BoardTextToFen(curentBoard->ToString()), "");
    TarnChess::Evaluator::SetRandomEngine(std::mt19937(rng()));
    ChessMove move = TarnChess::Evaluator::GetBestMove(curentBoard, AIlevel);
    move.isMyTurn = false;
    const BoardPtr before = curentBoard;
    curentBoard = curentBoard->Move(move);
    Announce(MoveAnnouncer::Move(MoveAnnouncer::Describe(*before, move, *curentBoard), services.localeText));
    // Has to come before OnPlayerMove, which stores engine.GetFen() in the record of this move; an
    // undo later restarts the engine from that stored text.
    engine.SetFen(TarnChess::BoardTextToFen(curentBoard->ToString()));
    OnPlayerMove(Mirror(BoardIndexOf(move.source)), Mirror(BoardIndexOf(move.target)), Mirror(-1),
                 0, move);
    return curentBoard->ToString();
}

void GameAIManager::RefreshValidMoves() {
    board.SetValidMoves(curentBoard->GetValidMoves());
}

void GameAIManager::InitTimeForgameMode() {
    MetaData::TimeGame times;
    if (StaticData::metaData) times = StaticData::metaData->data.gameConfig.timeGame;
    const auto setUp = [this](const char* music, const auto& modeClock, const std::string& name) {
        services.playBgm(music, true);
        clock.SetTimes(modeClock.total, modeClock.move);
        CountGameStarted();
        services.sendEvent("history_" + name, {});
    };
    switch (StaticData::gameMode) {
        case CLASSIC:
            setUp("chessoffline_bgm_basic1_10", times.basic, "basic");
            break;
        case QUICK:
            setUp("chessoffline_bgm_quick1_10", times.quick, "quick");
            break;
        case UNLIMITED:
            setUp("chessoffline_bgm_basic1_10", times.unlimited, "unlimited");
            break;
        case BLIZT:
            setUp("chessoffline_bgm_quick1_10", times.blitz, "blitz");
            break;
        default:
            break;
    }
}

// Saved at once, so a game that is left before its end still counts as started.
void GameAIManager::CountGameStarted() {
    PlayerRecord::CountGameStarted(Player(), StaticData::gameMode, StaticData::idLevelCOM);
    Save();
}

// ---------------------------------------------------------------- the player's move

void GameAIManager::CallCastlingMove(int kingFrom, int kingTo, const std::string& letter) {
    clock.RestartComputerMove(StaticData::gameMode);
    // Only the king's two cells are passed on: for a player with White, 4 to 6 becomes e1-g1. PAWN
    // with isPromote false means that no promotion letter is added.
    CallbackMove(kingFrom, kingTo, false, PAWN, -1, letter);
}

void GameAIManager::CallPromoteMove(int, PieceType type) {
    clock.RestartBothMoves(StaticData::gameMode);
    switch (type) {
        case KNIGHT:
            services.playSfx("sfx_upgrade_knight");
            break;
        case BISHOP:
            services.playSfx("sfx_upgrade_bishop");
            break;
        case ROCK:
            services.playSfx("sfx_upgrade_rook");
            break;
        default:
            services.playSfx("sfx_upgrade_queen");
            break;
    }
}

// isOpponent names the side that captures, not the owner of the piece: true books a lost piece of
// the player on the computer's panel. The flight takes its colour from that panel's counters.
void GameAIManager::CapturePiece(bool isOpponent, PieceType type, int cell) {
    InformationPlayerInGame& panel = isOpponent ? infoPlayer2 : infoPlayer1;
    panel.capturePiece.capturePiece(type);
    flights.Launch(isOpponent, type, panel.capturePiece.color, cell);
}

// Takes the player's move from screen cells to the rules board, the history and the engine. For a
// player with Black, cells 11 and 27 mirror to 52 and 36, the squares e7 and e5, which are joined
// with a dash into the text that ChessMove parses; a promotion adds its letter.
void GameAIManager::CallbackMove(int from, int to, bool isPromote, PieceType piece, int,
                                 const std::string& typeChessSource) {
    // currentGameResult is LOSE from the start of a game, so only DRAW is a sign of an end; other
    // endings show in resultStarted.
    if (currentGameResult == DRAW || resultStarted) return;
    clock.RestartComputerMove(StaticData::gameMode);

    const int boardFrom = Mirror(from);
    const int boardTo = Mirror(to);
    std::string text =
        MatchRules::SquareOfBoardIndex(boardFrom) + "-" + MatchRules::SquareOfBoardIndex(boardTo);
    if (isPromote) text += PromotionLetter(piece);
    const bool myTurn = board.IsMyTurn();
    std::optional<ChessMove> parsed;
    try {
        if (from < 0 || from > 63 || to < 0 || to > 63) {
            throw std::invalid_argument("cell outside the board");
        }
        parsed.emplace(text);
        parsed->isMyTurn = myTurn;
        const BoardPtr before = curentBoard;
        // Move returns a new board, and when it throws the assignment does not happen, so the
        // handler below redraws the unchanged position.
        curentBoard = curentBoard->Move(*parsed);
        Announce(MoveAnnouncer::CheckOnly(MoveAnnouncer::Describe(*before, *parsed, *curentBoard),
                                          services.localeText));
    } catch (const std::invalid_argument& e) {
        // The board offers only legal moves; if it ever reports another, put it back in step.
        LogError(std::string("player move refused: ") + e.what());
        board.InitStartPiece(AIColor == WHITE, Player().chess, Player().chess, curentBoard.get(),
                             true);
        board.SetMyTurn(true);
        RefreshValidMoves();
        return;
    }
    const ChessMove move = *parsed;
    // Comes before the record is made, because AddHistoryAfterMove reads the check status from the
    // board to remember which king to mark.
    board.CheckKing();
    AddHistoryAfterMove(curentBoard, from, to, move, engine.GetFen(), typeChessSource);
    board.SetMyTurn(false);

    // The list belongs to the computer, which is now to move. When it is empty the game is over,
    // so the engine is not asked and EndIfOver decides between mate and stalemate.
    if (!curentBoard->GetValidMoves().empty()) {
        board.SetStatusCheckMate(StatusCheckMate::None);
        engine.MakeMove(boardFrom, boardTo, MatchRules::EnginePromotionCode(piece, PlayerColor()));
    }
    EndIfOver(true);
}

// After either side's move: mate or stalemate of the other side, else a draw by material or rule.
void GameAIManager::EndIfOver(bool playerMoved) {
    if (curentBoard->GetValidMoves().empty()) {
        // The side to move is the one that did not just move: a player with Black who has moved
        // gives true == true, so White is to move; a computer with White that has moved gives
        // false == true, so Black is.
        const bool whiteToMove = playerMoved == (AIColor == WHITE);
        const bool inCheck =
            whiteToMove ? curentBoard->IsWhiteInCheck() : curentBoard->IsBlackInCheck();
        if (inCheck) {
            ShowResultEffect(playerMoved ? WIN : LOSE, 4.0,
                             playerMoved ? board.OpKingPos() : board.MyKingPos(),
                             EndReason::Checkmate);
        } else {
            currentGameResult = DRAW;
            ShowResultEffect(DRAW, 2.0, -1, EndReason::Stalemate);
        }
    }
    if (!resultStarted && board.CheckDraw()) {
        currentGameResult = DRAW;
        ShowResultEffect(DRAW, 2.0, -1, EndReason::InsufficientMaterial);
    }
    DrawIfByRule();
}

// Needs the current position in the history already. After the computer castles, EndIfOver can run
// before that record exists, so the castling callback calls this again; the first test makes such
// a call do nothing once the game has ended.
void GameAIManager::DrawIfByRule() {
    if (resultStarted) return;
    const auto rule = history.DrawRuleAt(curentBoard);
    if (rule != UndoHistory::RuleDraw::None) {
        currentGameResult = DRAW;
        ShowResultEffect(DRAW, 2.0, -1,
                         rule == UndoHistory::RuleDraw::FiftyMoves ? EndReason::FiftyMoves
                                                                   : EndReason::Repetition);
    }
}

// ---------------------------------------------------------------- the computer's move

void GameAIManager::DoAIMove(const std::string& bestMove, int promoteTo) {
    if (currentGameResult == DRAW || resultStarted) return;
    // Only a legal move of the computer is accepted; anything else is asked for again.
    std::optional<ChessMove> move;
    try {
        ChessMove parsed(bestMove);
        const auto& legal = curentBoard->GetValidMoves();
        // The legal list is that of the side to move, so on its own it would accept an answer
        // arriving on the player's turn as a move of the player's pieces.
        const bool computerToMove = curentBoard->IsBlacksTurn() == (AIColor == BLACK);
        if (computerToMove && std::find(legal.begin(), legal.end(), parsed) != legal.end()) {
            move = parsed;
        }
    } catch (const std::exception&) {
        // Unreadable text: treated like an illegal move below.
    }
    if (!move) {
        // Only failures in a row count, as an accepted move sets the counter back to 0. With a
        // limit of 3, the first and second ask the engine again and the third ends the game.
        ++engineFailures;
        LogError("unusable engine move \"" + bestMove + "\" (" + std::to_string(engineFailures) +
                 ")");
        if (engineFailures >= kMaxEngineFailures) {
            EndByEngineFailure(kEngineFailedNotice);
        } else {
            engine.RequestMoveAgain();
        }
        return;
    }
    engineFailures = 0;
    move->isMyTurn = false;
    board.SetStatusCheckMate(StatusCheckMate::None);
    const BoardPtr before = curentBoard;
    curentBoard = curentBoard->Move(*move);
    Announce(MoveAnnouncer::Move(MoveAnnouncer::Describe(*before, *move, *curentBoard), services.localeText));
    engine.SetOldMove(bestMove);

    const int from = BoardIndexOf(move->source);
    const int to = BoardIndexOf(move->target);
    const int en = curentBoard->IsEnPassant() ? BoardIndexOf(curentBoard->EnPassantCoor()) : -1;
    if (promoteTo == 0 && move->promotion != TarnChess::Empty) {
        promoteTo = PromotionTypeOfLetter(bestMove.back());
    }
    CallAIMoveAndCastling(Mirror(from), Mirror(to), en < 0 ? Mirror(-1) : Mirror(en), promoteTo,
                          *move);

    EndIfOver(false);
}

void GameAIManager::OnEngineReconnecting(bool reconnecting) {
    engineReconnecting = reconnecting && !resultStarted;
}

void GameAIManager::OnEngineFailed(const std::string& message) {
    engineReconnecting = false;
    if (resultStarted) return;
    EndByEngineFailure(message.empty() ? kEngineFailedNotice : message);
}

// A game the computer cannot finish has no result: it is neither rated, paid, counted nor
// filed, so a missing engine cannot be farmed for wins; the card offers another try.
void GameAIManager::EndByEngineFailure(const std::string& notice) {
    if (resultStarted) return;
    engineFailure = notice;
    resultStarted = true;
    endReason = EndReason::OpponentFailed;
    ForgetUndone();
    services.preloadScene("UI");
    board.SetGameState(BoardGameState::ENDGAME);
    timers.After(2.0, [this] {
        popups.CloseForResult();
        popups.ShowResultPanel(popups.unfinishedPanel, 0, 0, false, infoPlayer1.imgAvatar);
        Announce(EndReasonText(EndReason::OpponentFailed));
        panelControll = false;
        services.sendEvent("ActionAfterFinish", {{"Action", "EngineFailed"}});
    });
}

// Castling is recognised by the king moving two cells. Mirroring keeps that distance: e1-g1 is 4
// to 6 on the rules board and 59 to 57 on the screen of a player with Black.
void GameAIManager::CallAIMoveAndCastling(int from, int to, int enPassantPos, int promoteTo,
                                          const ChessMove& move) {
    clock.RestartRing();
    PieceType type = PAWN;
    PieceColor color = WHITE;
    const bool hasPiece = board.PieceAt(from, type, color);
    if (hasPiece && type == KING && std::abs(from - to) == 2) {
        Vibrate();
        // The player's move clock restarts for every computer move, castling included.
        clock.RestartPlayerMove(StaticData::gameMode);
        // Held by the callback, so the record gets the position of this castling whatever
        // curentBoard is when the board calls back. The turn passes to the player only then.
        const BoardPtr after = curentBoard;
        board.OpponentMoveCastling(from, to, [this, after, from, to, move] {
            AddHistoryAfterMove(after, from, to, move, engine.GetFen(), "K");
            board.SetMyTurn(true);
            RefreshValidMoves();
            // The record lands only now, so the fifty-move count is checked here.
            DrawIfByRule();
        });
        return;
    }
    OnPlayerMove(from, to, enPassantPos, promoteTo, move);
}

// Despite its name, this shows the computer's move on the board.
void GameAIManager::OnPlayerMove(int from, int to, int enPassantPos, int promoteTo,
                                 const ChessMove& move) {
    clock.RestartRing();
    clock.RestartPlayerMove(StaticData::gameMode);
    Vibrate();
    PieceType type = PAWN;
    PieceColor color = WHITE;
    std::string letter;
    // Read before OpponentMove, after which the piece no longer stands on its old cell.
    if (board.PieceAt(from, type, color)) letter = ChessCommon::GetPieceChar(type);

    board.OpponentMove(from, to);
    if (promoteTo != 0) board.PromotePiece(to, Player().chess, static_cast<PieceType>(promoteTo));
    // Cells 24 to 39 are the two middle ranks, where a pawn captured en passant stands. The range
    // is the same from both sides, since 63 - 24 = 39, and it shuts out -1 and its mirror image
    // 64, which mean no such capture.
    if (enPassantPos >= 24 && enPassantPos <= 39) {
        // The computer's en passant capture counts like any other capture, and before the
        // position is recorded, so its record and an undo back to it keep the pawn counted.
        CapturePiece(true, PAWN, enPassantPos);
        board.RemovePieceAt(enPassantPos);
    }
    board.CheckKing();
    AddHistoryAfterMove(curentBoard, from, to, move, engine.GetFen(), letter);
    board.SetMyTurn(true);
    RefreshValidMoves();
    // The record, the turn and the valid moves are already in place when the slide is requested;
    // only the promotion sound and its clock restart wait for the callback.
    board.AnimateOpponentSlide(from, to, [this, promoteTo] {
        if (promoteTo != 0) CallPromoteMove(0, static_cast<PieceType>(promoteTo));
    });
}

// ---------------------------------------------------------------- recording

void GameAIManager::AddHistoryAfterMove(const BoardPtr& boardAfter, int cellFrom, int cellTo,
                                        const ChessMove& move, const std::string& fen,
                                        const std::string& typeChessSource) {
    // Bundles what ActionUndo later puts back: the cells to highlight, the king in check (-1 for
    // none), the engine text and the capture counters. A capture by the computer must be counted
    // before this call, or going back to the record would show one piece too few.
    UndoHistory::MoveCells cells{cellFrom, cellTo, typeChessSource, -1};
    const StatusCheckMate status = board.GetStatusCheckMate();
    if (status == StatusCheckMate::PlayerCheckMate) cells.cellCheckKing = board.MyKingPos();
    if (status == StatusCheckMate::ComCheckMate) cells.cellCheckKing = board.OpKingPos();
    UserData::HistoryBoard counters;
    StoreCaptureCounters(infoPlayer1.capturePiece, infoPlayer2.capturePiece, counters);
    history.Record(boardAfter, move, cells, fen, AIColor, counters,
                   filing.historyMatch.historyBoards);
}

// ---------------------------------------------------------------- the end of a game

void GameAIManager::ShowResultEffect(GameResult result, double timeDelay, int posKing,
                                     EndReason reason) {
    if (resultStarted) return;
    resultStarted = true;
    endReason = reason;
    // Whatever ends the game, the taken-back moves are not part of it.
    ForgetUndone();
    // GotoMainMenu activates this preloaded scene, so the preload has to start when a game ends;
    // EndByEngineFailure does the same.
    services.preloadScene("UI");
    if (result == WIN) services.levelUp();
    board.SetGameState(BoardGameState::ENDGAME);
    if (posKing >= 0) {
        kingEffectActive = true;
        kingEffectCell = posKing;
    }
    // Rating, gold and filing happen in showResult, after the delay. BtnStartClick waits for an
    // open result panel, so it cannot begin a new game in between.
    timers.After(timeDelay, [this, result] { showResult(result); });
}

// Tells whether the given side has nothing but its king; pieces of the other side are skipped. For
// white = true, a white rook gives false != true, which ends the search with false.
bool GameAIManager::OnlyKingLeft(bool white) const {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const auto piece = curentBoard->At(r, c);
            const auto kind = TarnChess::KindOf(piece);
            if (kind == TarnChess::Empty || kind == TarnChess::King) continue;
            if (TarnChess::IsBlackPiece(piece) != white) return false;
        }
    }
    return true;
}

// The result is the player's, so the side with time left is White for WIN with a White player and
// for LOSE with a Black one. Only a bare king turns the loss into a draw; with one more piece,
// even a single knight, that side wins.
void GameAIManager::TimeOut(GameResult result) {
    // Running out of time against a lone king cannot lose: the king cannot mate.
    const bool winnerIsWhite = (result == WIN) == (PlayerColor() == WHITE);
    if (OnlyKingLeft(winnerIsWhite)) {
        currentGameResult = DRAW;
        ShowResultEffect(DRAW, 2.0, -1, EndReason::Time);
        return;
    }
    ShowResultEffect(result, 2.0, -1, EndReason::Time);
}

// ---------------------------------------------------------------- frames

double GameAIManager::GetMoveTimebyGameMode() const {
    return MatchClock::MoveTimeFor(StaticData::gameMode);
}

void GameAIManager::Update(double dt) {
    // Delays and flights run on after the game has ended, because the result panel itself waits in
    // timers; only the clocks stop at the test below.
    timers.Advance(dt);
    flights.Advance(dt);
    if (board.GetGameState() != BoardGameState::PLAYING || resultStarted) return;
    switch (clock.Tick(dt, StaticData::gameMode, board.IsMyTurn())) {
        case MatchClock::Flag::PlayerOut:
            TimeOut(LOSE);
            break;
        case MatchClock::Flag::ComputerOut:
            TimeOut(WIN);
            break;
        case MatchClock::Flag::None:
            break;
    }
}

void GameAIManager::EndOfFrame() {
    // StartUndoAction queues the unlocking of undo for this point, so skipping the call would
    // leave undo and forward blocked.
    timers.RunEndOfFrame();
}

std::string GameAIManager::EndReasonText(EndReason reason) {
    struct Text {
        const char* key;
        const char* english;
    };
    // Indexed by the value of EndReason, so both lists must keep the same order: Time is 3 and
    // finds the fourth entry. A new reason needs its line at the same place.
    static constexpr Text kTexts[] = {
        {"", ""},
        {"TXT_END_CHECKMATE", "Checkmate"},
        {"TXT_END_STALEMATE", "Stalemate"},
        {"TXT_END_TIME", "Out of time"},
        {"TXT_END_REPETITION", "Threefold repetition"},
        {"TXT_END_FIFTY_MOVES", "Fifty-move rule"},
        {"TXT_END_MATERIAL", "Insufficient material"},
        {"TXT_END_SURRENDER", "Surrender"},
        {"TXT_END_OPPONENT_FAILED", "The computer could not continue"},
    };
    const Text& t = kTexts[static_cast<int>(reason)];
    if (t.key[0] == '\0') return {};
    std::string text = Commons::GetStringLanguage(t.key);
    return Commons::IsShowDefaultLanguage(text) ? std::string(t.english) : text;
}
