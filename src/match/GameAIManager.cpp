#include "match/GameAIManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "board/ChessCommon.h"
#include "data/Commons.h"
#include "data/StaticData.h"
#include "match/DrawRules.h"
#include "match/MatchRules.h"
#include "platform/Log.h"
#include "rules/Evaluator.h"

using TarnChess::BoardPtr;
using TarnChess::ChessBoard;
using TarnChess::ChessMove;
using TarnChess::Coordinate;

namespace {

void LogError(const std::string& text) {
    Platform::Log::Warning("[match] " + text);
}

// Board index (a1 = 0) of a rules-board coordinate (row 0 = rank 8).
int BoardIndexOf(const Coordinate& c) {
    return c.col + 8 * (7 - c.row);
}

double NowMilliseconds() {
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

const ChessMove kStartMove(true, Coordinate(0, 0), Coordinate(0, 0));

}  // namespace

// ---------------------------------------------------------------- capture counters

void CapturePieceManager::capturePiece(PieceType type) {
    switch (type) {
        case BISHOP:
            txtBishop = std::to_string(++iBishop);
            break;
        case KNIGHT:
            txtKnight = std::to_string(++iKnight);
            break;
        case ROCK:
            txtRock = std::to_string(++iRock);
            break;
        case QUEEN:
            txtQueen = std::to_string(++iQueen);
            break;
        default:
            txtPawn = std::to_string(++iPawn);
            break;
    }
}

void CapturePieceManager::ApplyHistory(const std::string& sBishop, const std::string& sKnight,
                                       const std::string& sPawn, const std::string& sQueen,
                                       const std::string& sRock) {
    auto parse = [](const std::string& s) {
        try {
            return std::stoi(s);
        } catch (const std::exception&) {
            return 0;
        }
    };
    txtBishop = sBishop;
    txtKnight = sKnight;
    txtPawn = sPawn;
    txtQueen = sQueen;
    txtRock = sRock;
    iBishop = parse(sBishop);
    iKnight = parse(sKnight);
    iPawn = parse(sPawn);
    iQueen = parse(sQueen);
    iRock = parse(sRock);
}

// ---------------------------------------------------------------- scene creation and start

GameAIManager::GameAIManager(IMatchBoard& boardController, IMatchEngine& engineAdapter,
                             MatchServices matchServices, std::uint32_t seed)
    : board(boardController), engine(engineAdapter), services(std::move(matchServices)), rng(seed) {
    const auto& data = Player();
    // Only a win is doubled: doubling a loss would take the rating change twice.
    drawPanel.hasVideoButton = false;
    losePanel.hasVideoButton = false;
    backgroundImage = Commons::GetSpriteSkinBackground(data.background);
    boardImage = Commons::GetSpriteSkinBoard(data.board);
    InitTimeForgameMode();
}

GameAIManager::~GameAIManager() {
    if (instance == this) instance = nullptr;
}

UserData::Data& GameAIManager::Player() {
    if (!StaticData::userData) StaticData::userData.emplace();
    return StaticData::userData->data;
}

void GameAIManager::Start() {
    instance = this;
    myTimes = opponentTimes = gameTimes;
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
    modeTitle = std::string(MatchRules::ModeTitle(StaticData::gameMode));
    const std::string levelName(MatchRules::LevelName(StaticData::idLevelCOM));
    const std::string eloPlayer = "Elo " + std::to_string(data.elo);
    const std::string eloCom = "Elo " + std::to_string(StaticData::indexStreng);
    infoPlayer1.SetInfoPlayer(data.displayName, eloPlayer);
    infoPlayer2.SetInfoPlayer(levelName, eloCom);

    NewHistoryMatch();

    SetCountUndo(0);
    GameStart();
    services.reportOnlineTime();
    board.SetPieceStyle(data.chess);
    infoPlayer1.imgAvatar = services.playerAvatar();
    infoPlayer2.imgAvatar =
        "Avatar/Com/" + std::to_string(std::clamp(StaticData::idLevelCOM, 1, 12));
    SetModeGameForHistory();
    services.sendEvent("scene_name", {{"scene_name", "Gameplay"}});
}

void GameAIManager::NewHistoryMatch() {
    const auto& data = Player();
    const std::string levelName(MatchRules::LevelName(StaticData::idLevelCOM));
    historyMatch = UserData::HistoryMatch{};
    historyMatch.comLevel = levelName;
    historyMatch.strNameCom = levelName;
    historyMatch.levelOfCom = StaticData::idLevelCOM;
    historyMatch.board = data.board;
    historyMatch.background = data.background;
    historyMatch.curPieceStyle = data.chess;
    historyMatch.strEloCom = infoPlayer2.txtElo;
    historyMatch.strEloPlayer = infoPlayer1.txtElo;
    historyMatch.gameMode = StaticData::gameMode;
    historyMatch.strNamePlayer = data.displayName;
    historyMatch.time = MatchRules::FormatMatchTime(NowMilliseconds());
}

void GameAIManager::GameStart() {
    SetClocksForStart();
    const auto& data = Player();
    curentBoard = ChessBoard::NewGame();
    std::uniform_int_distribution<int> coin(0, 1);
    const bool playerWhite = coin(rng) == 1;
    // The board picture is named by the last part of its path.
    board.AlignBoardChess(boardImage.substr(boardImage.find_last_of('/') + 1));
    if (playerWhite) {
        historyMatch.myColor = 1;
        AIColor = BLACK;
        infoPlayer1.ownColor = WHITE;
        infoPlayer2.ownColor = BLACK;
        infoPlayer1.capturePiece.initPiece(data.chess, BLACK);
        infoPlayer2.capturePiece.initPiece(data.chess, WHITE);
        board.InitStartPiece(false, data.chess, data.chess, nullptr, false);
        board.SetMyTurn(true);
        RefreshValidMoves();
        if (StaticData::gameSetting && StaticData::gameSetting->data.vibration) services.vibrate();
    } else {
        historyMatch.myColor = 0;
        AIColor = WHITE;
        infoPlayer1.ownColor = BLACK;
        infoPlayer2.ownColor = WHITE;
        infoPlayer1.capturePiece.initPiece(data.chess, WHITE);
        infoPlayer2.capturePiece.initPiece(data.chess, BLACK);
        board.InitStartPiece(true, data.chess, data.chess, nullptr, false);
        board.SetMyTurn(false);
    }
    std::string engineText;
    if (playerWhite) {
        AddHistoryAfterMove(curentBoard, -1, -1, kStartMove, std::string(MatchRules::kStartFen),
                            "");
    } else {
        curentBoard->GetValidMoves();
        engineText = DoAIMoveFirst();
    }
    engine.StartEngineStockfish(engineText);
}

std::string GameAIManager::DoAIMoveFirst() {
    ChessMove start = kStartMove;
    start.isMyTurn = false;
    AddHistoryAfterMove(curentBoard, -1, -1, start,
                        MatchRules::ConvertToFenStockfish(curentBoard->ToString()), "");
    TarnChess::Evaluator::SetRandomEngine(std::mt19937(rng()));
    ChessMove move = TarnChess::Evaluator::GetBestMove(curentBoard, AIlevel);
    move.isMyTurn = false;
    curentBoard = curentBoard->Move(move);
    engine.SetFen(MatchRules::ConvertToFenStockfish(curentBoard->ToString()));
    OnPlayerMove(Mirror(BoardIndexOf(move.source)), Mirror(BoardIndexOf(move.target)), Mirror(-1),
                 0, move);
    return curentBoard->ToString();
}

void GameAIManager::RefreshValidMoves() {
    board.SetValidMoves(curentBoard->GetValidMoves());
}

// ---------------------------------------------------------------- the player's move

void GameAIManager::CallCastlingMove(int kingFrom, int kingTo, const std::string& letter) {
    opponentMoveTimes = GetMoveTimebyGameMode();
    WriteMoveTexts();
    CallbackMove(kingFrom, kingTo, false, PAWN, -1, letter);
}

void GameAIManager::CallPromoteMove(int, PieceType type) {
    myMoveTimes = opponentMoveTimes = GetMoveTimebyGameMode();
    WriteMoveTexts();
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

void GameAIManager::CapturePiece(bool isOpponent, PieceType type, int cell) {
    InformationPlayerInGame& panel = isOpponent ? infoPlayer2 : infoPlayer1;
    panel.capturePiece.capturePiece(type);
    CaptureFlight flight;
    flight.id = nextFlightId++;
    flight.toComputerPanel = isOpponent;
    flight.type = type;
    flight.color = panel.capturePiece.color;
    flight.fromCell = cell;
    flights.push_back(flight);
}

void GameAIManager::CallbackMove(int from, int to, bool isPromote, PieceType piece, int,
                                 const std::string& typeChessSource) {
    if (currentGameResult == DRAW || resultStarted) return;
    opponentMoveTimes = GetMoveTimebyGameMode();
    WriteMoveTexts();

    const int boardFrom = Mirror(from);
    const int boardTo = Mirror(to);
    std::string text =
        MatchRules::SquareOfBoardIndex(boardFrom) + "-" + MatchRules::SquareOfBoardIndex(boardTo);
    if (isPromote) {
        switch (piece) {
            case BISHOP:
                text += "b";
                break;
            case KNIGHT:
                text += "n";
                break;
            case ROCK:
                text += "r";
                break;
            default:
                text += "q";
                break;
        }
    }
    const bool myTurn = board.IsMyTurn();
    std::optional<ChessMove> parsed;
    try {
        if (from < 0 || from > 63 || to < 0 || to > 63) {
            throw std::invalid_argument("cell outside the board");
        }
        parsed.emplace(text);
        parsed->isMyTurn = myTurn;
        curentBoard = curentBoard->Move(*parsed);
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
    board.CheckKing();
    AddHistoryAfterMove(curentBoard, from, to, move, engine.GetFen(), typeChessSource);
    board.SetMyTurn(false);

    if (!curentBoard->GetValidMoves().empty()) {
        board.SetStatusCheckMate(StatusCheckMate::None);
        engine.MakeMove(boardFrom, boardTo, MatchRules::EnginePromotionCode(piece, PlayerColor()));
    }
    EndIfOver(true);
}

// After either side's move: mate or stalemate of the other side, else a draw by material or rule.
void GameAIManager::EndIfOver(bool playerMoved) {
    if (curentBoard->GetValidMoves().empty()) {
        const bool whiteToMove = playerMoved == (AIColor == WHITE);
        const bool inCheck =
            whiteToMove ? curentBoard->IsWhiteInCheck() : curentBoard->IsBlackInCheck();
        if (inCheck) {
            ShowResultEffect(playerMoved ? WIN : LOSE, 4.0,
                             playerMoved ? board.OpKingPos() : board.MyKingPos());
        } else {
            currentGameResult = DRAW;
            ShowResultEffect(DRAW, 2.0, -1);
        }
    }
    if (!resultStarted && (board.CheckDraw() || DrawByRule())) {
        currentGameResult = DRAW;
        ShowResultEffect(DRAW, 2.0, -1);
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
        const bool computerToMove = curentBoard->IsBlacksTurn() == (AIColor == BLACK);
        if (computerToMove && std::find(legal.begin(), legal.end(), parsed) != legal.end()) {
            move = parsed;
        }
    } catch (const std::exception&) {
        // Unreadable text: treated like an illegal move below.
    }
    if (!move) {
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
    curentBoard = curentBoard->Move(*move);
    engine.SetOldMove(bestMove);

    const int from = BoardIndexOf(move->source);
    const int to = BoardIndexOf(move->target);
    const int en = curentBoard->IsEnPassant() ? BoardIndexOf(curentBoard->EnPassantCoor()) : -1;
    if (promoteTo == 0 && move->promotion != TarnChess::Empty) {
        promoteTo = MatchRules::PromotionTypeOfLetter(bestMove.back());
    }
    CallAIMoveAndCastling(Mirror(from), Mirror(to), en < 0 ? Mirror(-1) : Mirror(en), promoteTo,
                          *move);

    EndIfOver(false);
}

void GameAIManager::OnEngineFailed(const std::string& message) {
    if (resultStarted) return;
    EndByEngineFailure(message.empty() ? kEngineFailedNotice : message);
}

void GameAIManager::EndByEngineFailure(const std::string& notice) {
    engineFailure = notice;
    ShowResultEffect(WIN, 2.0, -1);
}

void GameAIManager::CallAIMoveAndCastling(int from, int to, int enPassantPos, int promoteTo,
                                          const ChessMove& move) {
    isSetDuration = false;
    PieceType type = PAWN;
    PieceColor color = WHITE;
    const bool hasPiece = board.PieceAt(from, type, color);
    if (hasPiece && type == KING && std::abs(from - to) == 2) {
        if (StaticData::gameSetting && StaticData::gameSetting->data.vibration) services.vibrate();
        // The player's move clock restarts for every computer move, castling included.
        myMoveTimes = GetMoveTimebyGameMode();
        WriteMoveTexts();
        const BoardPtr after = curentBoard;
        board.OpponentMoveCastling(from, to, [this, after, from, to, move] {
            AddHistoryAfterMove(after, from, to, move, engine.GetFen(), "K");
            board.SetMyTurn(true);
            RefreshValidMoves();
            // The record lands only now, so the fifty-move count is checked here.
            if (!resultStarted && DrawByRule()) {
                currentGameResult = DRAW;
                ShowResultEffect(DRAW, 2.0, -1);
            }
        });
        return;
    }
    OnPlayerMove(from, to, enPassantPos, promoteTo, move);
}

void GameAIManager::OnPlayerMove(int from, int to, int enPassantPos, int promoteTo,
                                 const ChessMove& move) {
    isSetDuration = false;
    myMoveTimes = GetMoveTimebyGameMode();
    WriteMoveTexts();
    if (StaticData::gameSetting && StaticData::gameSetting->data.vibration) services.vibrate();
    PieceType type = PAWN;
    PieceColor color = WHITE;
    std::string letter;
    if (board.PieceAt(from, type, color)) letter = ChessCommon::GetPieceChar(type);

    board.OpponentMove(from, to);
    if (promoteTo != 0) board.PromotePiece(to, Player().chess, static_cast<PieceType>(promoteTo));
    board.CheckKing();
    AddHistoryAfterMove(curentBoard, from, to, move, engine.GetFen(), letter);
    board.SetMyTurn(true);
    RefreshValidMoves();
    if (enPassantPos >= 24 && enPassantPos <= 39) {
        // The computer's en passant capture counts like any other capture.
        CapturePiece(true, PAWN, enPassantPos);
        board.RemovePieceAt(enPassantPos);
    }
    board.AnimateOpponentSlide(from, to, [this, promoteTo] {
        if (promoteTo != 0) CallPromoteMove(0, static_cast<PieceType>(promoteTo));
    });
}

// ---------------------------------------------------------------- recording

void GameAIManager::ForgetUndone() {
    const auto keep = static_cast<std::size_t>(curentMoveIndex + 1);
    if (historyUndos.size() > keep) historyUndos.resize(keep);
    if (chessMoves.size() > keep) chessMoves.resize(keep);
    if (historyMatch.historyBoards.size() > keep) historyMatch.historyBoards.resize(keep);
    logMove.CleanLogMoveForward();
}

void GameAIManager::AddHistoryAfterMove(const BoardPtr& boardAfter, int cellFrom, int cellTo,
                                        const ChessMove& move, const std::string& fen,
                                        const std::string& typeChessSource) {
    ForgetUndone();
    int cellCheckKing = -1;
    const StatusCheckMate status = board.GetStatusCheckMate();
    if (status == StatusCheckMate::PlayerCheckMate) cellCheckKing = board.MyKingPos();
    if (status == StatusCheckMate::ComCheckMate) cellCheckKing = board.OpKingPos();

    std::string line;
    if (cellFrom != -1 && cellTo != -1) {
        line = std::string("<color=") + (move.isMyTurn ? "yellow" : "green") + ">" +
               std::to_string(chessMoves.size()) + " : " + typeChessSource + "-" +
               move.source.logHistory(AIColor) + " = " + move.target.logHistory(AIColor) +
               "</color>";
    }
    chessMoves.push_back(line);
    try {
        logMove.AddLogMove(line);
    } catch (const std::exception& e) {
        LogError(std::string("AddHistoryAfterMove Error ") + e.what());
    }

    UserData::HistoryChessMove hm;
    hm.isMyTurn = move.isMyTurn;
    hm.cellCheckKing = cellCheckKing;
    hm.cellFrom = cellFrom;
    hm.cellTo = cellTo;
    hm.typeChessSource = typeChessSource;
    hm.source = {move.source.row, move.source.col};
    hm.target = {move.target.row, move.target.col};
    hm.promotion = move.promotion;

    UserData::HistoryBoard hb;
    hb.fen = boardAfter->ToString();
    hb.curentMove = hm;
    const auto& p1 = infoPlayer1.capturePiece;
    const auto& p2 = infoPlayer2.capturePiece;
    hb.iPawnPlayer1 = p1.txtPawn;
    hb.iKnightPlayer1 = p1.txtKnight;
    hb.iBishopPlayer1 = p1.txtBishop;
    hb.iRockPlayer1 = p1.txtRock;
    hb.iQueenPlayer1 = p1.txtQueen;
    hb.iPawnPlayer2 = p2.txtPawn;
    hb.iKnightPlayer2 = p2.txtKnight;
    hb.iBishopPlayer2 = p2.txtBishop;
    hb.iRockPlayer2 = p2.txtRock;
    hb.iQueenPlayer2 = p2.txtQueen;
    historyMatch.historyBoards.push_back(hb);

    HistoryUndo undo;
    undo.historyBoardUndo = hb;
    undo.historyBoardUndo.fen = fen;
    undo.chessBoardUndo = boardAfter;
    undo.repetitionKey = DrawRules::RepetitionKey(*boardAfter);
    if (!historyUndos.empty() && cellFrom != -1) {
        const HistoryUndo& prev = historyUndos.back();
        undo.halfMoveClock = DrawRules::ResetsFiftyMoveCount(*prev.chessBoardUndo, move)
                                 ? 0
                                 : prev.halfMoveClock + 1;
    }
    historyUndos.push_back(std::move(undo));
    curentMoveIndex = static_cast<int>(historyUndos.size()) - 1;
}

bool GameAIManager::DrawByRule() const {
    if (curentMoveIndex < 0) return false;
    const HistoryUndo& current = historyUndos[static_cast<std::size_t>(curentMoveIndex)];
    if (current.chessBoardUndo != curentBoard) return false;
    if (current.halfMoveClock >= DrawRules::kFiftyMoveHalfMoves) return true;
    int seen = 0;
    for (int i = 0; i <= curentMoveIndex; ++i) {
        if (historyUndos[static_cast<std::size_t>(i)].repetitionKey == current.repetitionKey) {
            ++seen;
        }
    }
    return seen >= DrawRules::kRepetitionsForDraw;
}

// ---------------------------------------------------------------- the end of a game

void GameAIManager::ShowResultEffect(GameResult result, double timeDelay, int posKing) {
    if (resultStarted) return;
    resultStarted = true;
    services.preloadScene("UI");
    if (result == WIN) services.levelUp();
    board.SetGameState(BoardGameState::ENDGAME);
    if (posKing >= 0) {
        kingEffectActive = true;
        kingEffectCell = posKing;
    }
    timers.After(timeDelay, [this, result] { showResult(result); });
}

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

void GameAIManager::TimeOut(GameResult result) {
    // Running out of time against a lone king cannot lose: the king cannot mate.
    const bool winnerIsWhite = (result == WIN) == (PlayerColor() == WHITE);
    if (OnlyKingLeft(winnerIsWhite)) {
        currentGameResult = DRAW;
        ShowResultEffect(DRAW, 2.0, -1);
        return;
    }
    ShowResultEffect(result, 2.0, -1);
}

// ---------------------------------------------------------------- clocks

double GameAIManager::GetMoveTimebyGameMode() const {
    switch (StaticData::gameMode) {
        case CLASSIC:
            return 90.0;
        case QUICK:
            return 60.0;
        default:
            return 0.0;
    }
}

void GameAIManager::InitTimeForgameMode() {
    MetaData::TimeGame times;
    if (StaticData::metaData) times = StaticData::metaData->data.gameConfig.timeGame;
    const auto setUp = [this](const char* music, const auto& clock, const std::string& name) {
        services.playBgm(music, true);
        gameTimes = clock.total;
        moveTime = clock.move;
        AddIndexModeLevel(name);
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
    // A configuration without a total keeps the default rather than losing on the first frame.
    if (gameTimes <= 0.0) gameTimes = 900.0;
}

void GameAIManager::SetClocksForStart() {
    myTimes = opponentTimes = gameTimes;
    myMoveTimes = opponentMoveTimes = GetMoveTimebyGameMode();
    txtTime1 = MatchRules::ConvertNumToTime(myTimes);
    txtTime2 = MatchRules::ConvertNumToTime(opponentTimes);
    txtMoveTime1 = MatchRules::ConvertNumToTime(myMoveTimes);
    txtMoveTime2 = MatchRules::ConvertNumToTime(myMoveTimes);
}

void GameAIManager::WriteMoveTexts() {
    txtMoveTime1 = MatchRules::ConvertNumToTime(myMoveTimes);
    txtMoveTime2 = MatchRules::ConvertNumToTime(opponentMoveTimes);
}

void GameAIManager::Update(double dt) {
    timers.Advance(dt);
    for (auto& f : flights) f.elapsed += dt;
    std::erase_if(flights,
                  [](const CaptureFlight& f) { return f.elapsed >= CaptureFlight::kDuration; });
    if (board.GetGameState() != BoardGameState::PLAYING || resultStarted) return;

    const GameMode mode = StaticData::gameMode;
    const bool movesLimited = mode == CLASSIC || mode == QUICK;
    if (mode == UNLIMITED) {
        durationTime = 1.0f;
        curSecondsRemain = 1.0f;
    } else if (board.IsMyTurn()) {
        txtTime1 = MatchRules::ConvertNumToTime(myTimes);
        myTimes -= dt;
        if (movesLimited) {
            txtMoveTime1 = MatchRules::ConvertNumToTime(myMoveTimes);
            myMoveTimes -= dt;
            if (myMoveTimes < 0) TimeOut(LOSE);
        }
        WarningTimeLeft(movesLimited ? myMoveTimes : myTimes, myTimes);
    } else {
        opponentTimes -= dt;
        txtTime2 = MatchRules::ConvertNumToTime(opponentTimes);
        if (movesLimited) {
            opponentMoveTimes -= dt;
            txtMoveTime2 = MatchRules::ConvertNumToTime(opponentMoveTimes);
            if (opponentMoveTimes < 0) TimeOut(WIN);
        }
        WarningTimeLeft(movesLimited ? opponentMoveTimes : opponentTimes, opponentTimes);
    }
    DurationCountDown();
    if (mode != UNLIMITED && !resultStarted) {
        if (myTimes <= 0) {
            TimeOut(LOSE);
        } else if (opponentTimes <= 0) {
            TimeOut(WIN);
        }
    }
}

void GameAIManager::EndOfFrame() {
    timers.RunEndOfFrame();
}

void GameAIManager::WarningTimeLeft(double secondsMoveTime, double secondsTime) {
    const bool myTurn = board.IsMyTurn();
    if (myTurn != isChangeTurn) {
        isChangeTurn = myTurn;
        oldSecondsRemain = 0;
    }
    curSecondsRemain = static_cast<float>(std::min(secondsMoveTime, secondsTime));
    const int r = static_cast<int>(curSecondsRemain);
    if (r > 0 && r < timeStartCountRemain && r != oldSecondsRemain) {
        services.playSfx("sfx_countdown");
        oldSecondsRemain = r;
    }
}

Rgb GameAIManager::ColorForRing(float fill, double timeCountdown) {
    if (timeCountdown < 10) return {241, 24, 17};
    if (fill >= 0.5f) return {34, 248, 98};
    return {241, 188, 17};
}

void GameAIManager::DurationCountDown() {
    if (!isSetDuration) {
        isSetDuration = true;
        durationTime = curSecondsRemain;
    }
    const bool myTurn = board.IsMyTurn();
    const float fill =
        durationTime > 0.0f ? std::clamp(curSecondsRemain / durationTime, 0.0f, 1.0f) : 0.0f;
    ClockRing& active = myTurn ? timeProgressPlayer : timeProgressCom;
    ClockRing& idle = myTurn ? timeProgressCom : timeProgressPlayer;
    active.active = true;
    active.fill = fill;
    const double countdown =
        StaticData::gameMode == UNLIMITED
            ? 1e9
            : (myTurn ? (GetMoveTimebyGameMode() > 0 ? myMoveTimes : myTimes) : opponentTimes);
    active.color = ColorForRing(fill, countdown);
    idle.active = false;
    idle.fill = 1.0f;
    SetEffectTimeText(myTurn);
}

void GameAIManager::SetEffectTimeText(bool playerTurn) {
    playerTurnHighlighted = playerTurn;
}

// ---------------------------------------------------------------- undo and forward

void GameAIManager::SetCountUndo(int undo) {
    curentNumberUndo += undo;
    if (curentNumberUndo <= 0) {
        imageAddUndo = true;
        txtCountUndo.clear();
    } else {
        imageAddUndo = false;
        txtCountUndo = std::to_string(curentNumberUndo);
    }
}

void GameAIManager::RewardUndo(int) {
    SetCountUndo(3);
}

void GameAIManager::Undo() {
    if (board.IsPromoting() || !enableUndoAction || resultStarted) return;
    services.sendClick("UndoBtn");
    services.playSfx("sfx_click");
    if (!board.IsMyTurn()) return ShowNotice("Undo", "Wait for your turn!");
    if (countUndo >= maxUndo) {
        return ShowNotice("Undo", "Do not exceed " + std::to_string(maxUndo) + " times in a game");
    }
    if (curentMoveIndex - 2 < 0) return ShowNotice("Undo", "You cannot do undo yet!");
    ShowNotice("Undo", "You will undo a move",
               [this] { services.showInterstitial(2, [this] { StartUndoAction(true); }); });
}

void GameAIManager::Forward() {
    if (board.IsPromoting() || !enableUndoAction || resultStarted) return;
    services.sendClick("ForwardBtn");
    services.playSfx("sfx_click");
    if (!board.IsMyTurn()) return ShowNotice("Forward", "Wait for your turn!");
    if (countUndo >= maxUndo) {
        return ShowNotice("Forward",
                          "Do not exceed " + std::to_string(maxUndo) + " times in a game");
    }
    if (static_cast<int>(historyUndos.size()) < curentMoveIndex + 3) {
        return ShowNotice("Forward", "You cannot do forward yet!");
    }
    ShowNotice("Forward", "You will redo a move",
               [this] { services.showInterstitial(2, [this] { StartUndoAction(false); }); });
}

void GameAIManager::AddUndo() {
    if (services.isInterstitialReady(2)) {
        getUndoFromAds = true;
        services.showInterstitial(2, {});
    } else {
        StartUndoAction(true);
    }
}

void GameAIManager::AddForward() {
    if (services.isInterstitialReady(2)) {
        getForwardFromAds = true;
        services.showInterstitial(2, {});
    } else {
        StartUndoAction(false);
    }
}

void GameAIManager::StartUndoAction(bool isUndo) {
    if (resultStarted) return;
    enableUndoAction = false;
    ActionUndo(isUndo);
    timers.EndOfFrame([this] { enableUndoAction = true; });
}

void GameAIManager::ActionUndo(bool isUndo) {
    const int target = curentMoveIndex + (isUndo ? -2 : 2);
    if (target < 0 || target >= static_cast<int>(historyUndos.size())) return;
    ++countUndo;
    if (isUndo) {
        logMove.RemoveRange(curentMoveIndex - 1);
    } else {
        logMove.RecoveryRange(2);
    }
    curentMoveIndex = target;
    SetCountUndo(-1);
    myMoveTimes = opponentMoveTimes = GetMoveTimebyGameMode();
    txtMoveTime1 = txtMoveTime2 = MatchRules::ConvertNumToTime(myMoveTimes);

    const HistoryUndo& record = historyUndos[static_cast<std::size_t>(curentMoveIndex)];
    const auto& hb = record.historyBoardUndo;
    infoPlayer1.capturePiece.ApplyHistory(hb.iBishopPlayer1, hb.iKnightPlayer1, hb.iPawnPlayer1,
                                          hb.iQueenPlayer1, hb.iRockPlayer1);
    infoPlayer2.capturePiece.ApplyHistory(hb.iBishopPlayer2, hb.iKnightPlayer2, hb.iPawnPlayer2,
                                          hb.iQueenPlayer2, hb.iRockPlayer2);
    curentBoard = record.chessBoardUndo;
    board.ResetSelected();
    board.InitStartPiece(AIColor == WHITE, Player().chess, Player().chess, curentBoard.get(), true);
    board.SetMyTurn(true);
    RefreshValidMoves();
    const auto& m = hb.curentMove;
    if (m.cellFrom >= 0) board.ShowMove(m.cellFrom, m.isMyTurn);
    if (m.cellTo >= 0) board.ShowMove(m.cellTo, m.isMyTurn);
    if (m.cellCheckKing >= 0) board.ShowCheckMate(m.cellCheckKing, true);
    isSetDuration = false;
    engine.SetOldMove("");
    engine.StartEngineStockfishUndo(hb.fen);
    if (isUndo) {
        getUndoFromAds = false;
    } else {
        getForwardFromAds = false;
    }
}

// ---------------------------------------------------------------- popups and buttons

void GameAIManager::ShowNotice(const std::string& title, const std::string& content,
                               std::function<void()> onHide) {
    popupNotice.open = true;
    popupNotice.title = title;
    popupNotice.content = content;
    popupNotice.onHide = std::move(onHide);
}

void GameAIManager::CloseNotice() {
    if (!popupNotice.open) return;
    popupNotice.open = false;
    auto onHide = std::move(popupNotice.onHide);
    popupNotice.onHide = {};
    if (onHide) onHide();
}

void GameAIManager::ShowConfirm(const std::string& title, const std::string& content,
                                std::function<void()> onOk, std::function<void()> onCancel) {
    popupConfirm.open = true;
    popupConfirm.title = title;
    popupConfirm.content = content;
    popupConfirm.onOk = std::move(onOk);
    popupConfirm.onCancel = std::move(onCancel);
}

void GameAIManager::ConfirmOk() {
    if (!popupConfirm.open) return;
    auto ok = std::move(popupConfirm.onOk);
    popupConfirm.onOk = {};
    if (ok) ok();
    popupConfirm.open = false;
}

void GameAIManager::ConfirmCancel() {
    if (!popupConfirm.open) return;
    auto cancel = std::move(popupConfirm.onCancel);
    popupConfirm.onCancel = {};
    popupConfirm.open = false;
    if (cancel) cancel();
}

void GameAIManager::OnClickQuitScene() {
    services.playSfx("sfx_click");
    if (resultStarted) return;
    ShowConfirm(
        "Surrender", "Do you want surrender?",
        [this] {
            services.playSfx("sfx_giveup");
            services.sendEvent("ActionAfterFinish", {{"Action", "Surrender"}});
            ForgetUndone();
            ShowResultEffect(LOSE, 0.0, -1);
        },
        [] {});
}

void GameAIManager::BackDevice() {
    if (popupConfirm.open) {
        services.playSfx("sfx_click");
        popupConfirm.open = false;
    } else if (popupNotice.open) {
        services.playSfx("sfx_click");
        popupNotice.open = false;
        popupNotice.onHide = {};
    } else if (popupLevelUp.open) {
        LevelUpOkClick();
    } else if (openResultPanel && openResultPanel->open) {
        BackMenu();
    } else if (popupRewardUndoOpen) {
        services.playSfx("sfx_click");
        popupRewardUndoOpen = false;
    } else if (popupSettingOpen) {
        services.playSfx("sfx_click");
        popupSettingOpen = false;
    } else {
        OnClickQuitScene();
    }
}

void GameAIManager::OnClickSetting() {
    services.sendClick("Gameplay_SettingBtn");
    services.playSfx("sfx_click");
    popupSettingOpen = true;
}

void GameAIManager::OnCloseSetting() {
    services.sendClick("CloseSettingBtn");
    services.playSfx("sfx_click");
    popupSettingOpen = false;
}

void GameAIManager::OnClickBtnChessmanEaten(bool computerPanel) {
    InformationPlayerInGame& panel = computerPanel ? infoPlayer2 : infoPlayer1;
    services.sendClick("ChessManEatenBtn");
    if (panel.objChessmanEatenOpen) return;
    services.playSfx("sfx_click");
    panel.objChessmanEatenOpen = true;
    // A close left over from an earlier opening must not cut this one short.
    const int opening = ++panel.eatenOpening;
    timers.After(panel.timeHideChessmanEaten, [&panel, opening] {
        if (panel.eatenOpening == opening) panel.objChessmanEatenOpen = false;
    });
}

void GameAIManager::HideChessmanEaten(bool computerPanel) {
    InformationPlayerInGame& panel = computerPanel ? infoPlayer2 : infoPlayer1;
    panel.objChessmanEatenOpen = false;
    ++panel.eatenOpening;
}

void GameAIManager::OnApplicationPause(bool pauseStatus) {
    if (board.GetGameState() != BoardGameState::PLAYING || resultStarted || isShowAds) return;
    if (pauseStatus) {
        SaveGameResult(-1);
    } else {
        RevertHistory(-1);
    }
}

// ---------------------------------------------------------------- results

void GameAIManager::ShowResultPanel(GameResultPanel& panel, int gold, int elo, bool subElo) {
    x2Locked = false;
    panel.disableX2Button = false;
    panel.open = true;
    panel.imgAvatar = infoPlayer1.imgAvatar;
    panel.rewardGold = gold;
    panel.rewardElo = elo;
    panel.btVideoAdsVisible = panel.hasVideoButton;
    panel.mainMenuCentred = false;
    auto sign = [](int v) { return (v < 0 ? "-" : "+") + std::to_string(std::abs(v)); };
    panel.txtGold = sign(gold);
    panel.txtELO = (elo == 0 && subElo) ? "-0" : sign(elo);
    openResultPanel = &panel;
}

void GameAIManager::ShowLevelUp(int levelOld, int levelCurent) {
    popupLevelUp.open = true;
    popupLevelUp.lightTurning = true;
    popupLevelUp.level = levelCurent;
    if (levelCurent > levelOld) {
        services.playSfx("sfx_rankup");
        popupLevelUp.txtTitle = "LEVEL UP !";
    } else if (levelCurent < levelOld) {
        services.playSfx("sfx_rankdown");
        popupLevelUp.txtTitle = "LEVEL DOWN !";
    }
    popupLevelUp.txtNameLevelUp =
        levelCurent >= 1 ? std::string(MatchRules::LevelName(levelCurent)) : std::string();
}

void GameAIManager::LevelUpOkClick() {
    services.playSfx("sfx_click");
    popupLevelUp.lightTurning = false;
    popupLevelUp.open = false;
}

void GameAIManager::ShowLevelPopupIfChanged(int oldLevel) {
    const int now = MatchRules::GetLevelPlayerByElo(Player().elo);
    if (now != oldLevel) ShowLevelUp(oldLevel, now);
}

void GameAIManager::showResult(GameResult result) {
    popupConfirm.open = false;
    popupNotice.open = false;
    popupNotice.onHide = {};
    popupRewardUndoOpen = false;
    popupSettingOpen = false;
    auto& data = Player();
    int code = 0;
    if (result == LOSE) {
        services.playSfx("sfx_lose");
        int change = MatchRules::GetEloEndGame(data.elo, StaticData::indexStreng, 0.0f);
        const int oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
        if (data.elo + change < 100) change = 100 - data.elo;
        data.elo += change;
        historyMatch.elo = change;
        historyMatch.gold = 0;
        ShowResultPanel(losePanel, 0, change, true);
        ShowLevelPopupIfChanged(oldLevel);
        code = -1;
    } else if (result == DRAW) {
        services.playSfx("sfx_draw");
        int change = MatchRules::GetEloEndGame(data.elo, StaticData::indexStreng, 0.5f);
        const int oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
        bool subElo = false;
        if (change < 0 && data.elo + change < 100) {
            change = 100 - data.elo;
            subElo = true;
        }
        data.elo += change;
        historyMatch.elo = change;
        historyMatch.gold = 0;
        ShowResultPanel(drawPanel, 0, change, subElo);
        ShowLevelPopupIfChanged(oldLevel);
        code = 0;
    } else {
        services.playSfx("sfx_win");
        ++data.countShowAds;
        const int gold = MatchRules::GetGoldEndGame(StaticData::idLevelCOM, rng);
        const int change = MatchRules::GetEloEndGame(data.elo, StaticData::indexStreng, 1.0f);
        ShowResultPanel(winPanel, gold, change, false);
        data.gold += gold;
        ++data.statistic.current_level;
        services.sendEvent("CurrentLevel",
                           {{"current_level", std::to_string(data.statistic.current_level)},
                            {"highest_level", std::to_string(data.statistic.highest_level)}});
        services.sendEvent("EarnVirtualCurrency", {{"value", std::to_string(gold)}});
        const int oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
        data.elo += change;
        historyMatch.elo = change;
        historyMatch.gold = gold;
        ShowLevelPopupIfChanged(oldLevel);
        code = 1;
    }
    panelControll = false;
    SaveGameResult(code);
}

std::vector<UserData::HistoryMatch>* GameAIManager::ModeList(GameMode mode) {
    auto& h = Player().history;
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

UserData::Result* GameAIManager::ModeResult(GameMode mode) {
    auto& s = Player().statistic;
    switch (mode) {
        case CLASSIC:
            return &s.basic;
        case QUICK:
            return &s.quick;
        case BLIZT:
            return &s.blitz;
        case UNLIMITED:
            return &s.unlimited;
        default:
            return nullptr;
    }
}

void GameAIManager::SetIdHistoryMatch(std::vector<UserData::HistoryMatch>& lsMatch) {
    for (std::size_t i = 0; i < lsMatch.size(); ++i) lsMatch[i].id = static_cast<int>(i);
    if (lsMatch.size() > 15) lsMatch.resize(15);
}

void GameAIManager::SetModeGameForHistory() {
    if (auto* list = ModeList(StaticData::gameMode)) SetIdHistoryMatch(*list);
    Save();
}

namespace {
std::int32_t* LevelCounter(UserData::Statistic& s, const std::string& prefix, int level) {
    if (level < 1 || level > 6) return nullptr;
    std::array<std::int32_t*, 6> basic = {&s.basic_level1, &s.basic_level2, &s.basic_level3,
                                          &s.basic_level4, &s.basic_level5, &s.basic_level6};
    std::array<std::int32_t*, 6> basicWin = {&s.basic_win_level1, &s.basic_win_level2,
                                             &s.basic_win_level3, &s.basic_win_level4,
                                             &s.basic_win_level5, &s.basic_win_level6};
    std::array<std::int32_t*, 6> quick = {&s.quick_level1, &s.quick_level2, &s.quick_level3,
                                          &s.quick_level4, &s.quick_level5, &s.quick_level6};
    std::array<std::int32_t*, 6> quickWin = {&s.quick_win_level1, &s.quick_win_level2,
                                             &s.quick_win_level3, &s.quick_win_level4,
                                             &s.quick_win_level5, &s.quick_win_level6};
    std::array<std::int32_t*, 6> blitz = {&s.blitz_level1, &s.blitz_level2, &s.blitz_level3,
                                          &s.blitz_level4, &s.blitz_level5, &s.blitz_level6};
    std::array<std::int32_t*, 6> blitzWin = {&s.blitz_win_level1, &s.blitz_win_level2,
                                             &s.blitz_win_level3, &s.blitz_win_level4,
                                             &s.blitz_win_level5, &s.blitz_win_level6};
    std::array<std::int32_t*, 6> unl = {&s.unlimited_level1, &s.unlimited_level2,
                                        &s.unlimited_level3, &s.unlimited_level4,
                                        &s.unlimited_level5, &s.unlimited_level6};
    std::array<std::int32_t*, 6> unlWin = {&s.unlimited_win_level1, &s.unlimited_win_level2,
                                           &s.unlimited_win_level3, &s.unlimited_win_level4,
                                           &s.unlimited_win_level5, &s.unlimited_win_level6};
    const auto i = static_cast<std::size_t>(level - 1);
    if (prefix == "basic") return basic[i];
    if (prefix == "basic_win") return basicWin[i];
    if (prefix == "quick") return quick[i];
    if (prefix == "quick_win") return quickWin[i];
    if (prefix == "blitz") return blitz[i];
    if (prefix == "blitz_win") return blitzWin[i];
    if (prefix == "unlimited") return unl[i];
    if (prefix == "unlimited_win") return unlWin[i];
    return nullptr;
}
}  // namespace

void GameAIManager::AddIndexModeLevel(const std::string& mode) {
    if (auto* c = LevelCounter(Player().statistic, mode, StaticData::idLevelCOM)) ++*c;
    Save();
}

void GameAIManager::AddIndexWinModeLevel(const std::string& mode) {
    if (auto* c = LevelCounter(Player().statistic, mode + "_win", StaticData::idLevelCOM)) ++*c;
    Save();
}

void GameAIManager::SaveGameResult(int idEndGame) {
    auto& data = Player();
    auto& s = data.statistic;
    historyMatch.historyChessBoard = chessMoves;
    historyMatch.result = idEndGame;
    ++s.match_id;
    const int level = StaticData::idLevelCOM;
    std::array<std::int32_t*, 6> matchLevel = {&s.match_level1, &s.match_level2, &s.match_level3,
                                               &s.match_level4, &s.match_level5, &s.match_level6};
    if (level >= 1 && level <= 6) ++*matchLevel[static_cast<std::size_t>(level - 1)];

    const GameMode mode = StaticData::gameMode;
    if (auto* list = ModeList(mode)) {
        list->insert(list->begin(), historyMatch);
        SetIdHistoryMatch(*list);
    }
    UserData::Result* counters = ModeResult(mode);
    if (idEndGame < 0) {
        if (counters) ++counters->lose;
        services.sendEvent("level_up", {{"resultMatch", "Lose"}});
    } else if (idEndGame == 0) {
        if (counters) ++counters->draw;
        services.sendEvent("level_up", {{"resultMatch", "Draw"}});
    } else {
        if (mode == CLASSIC) ++s.winBasic;
        if (mode == QUICK) ++s.winQuick;
        if (mode == BLIZT) ++s.winBlitz;
        if (counters) ++counters->win;
        const std::string listName(MatchRules::ModeListName(mode));
        if (!listName.empty()) AddIndexWinModeLevel(listName);
        ++s.winRandom;
        std::array<std::int32_t*, 6> winLevel = {&s.winComLevel1, &s.winComLevel2, &s.winComLevel3,
                                                 &s.winComLevel4, &s.winComLevel5, &s.winComLevel6};
        if (level >= 1 && level <= 6) ++*winLevel[static_cast<std::size_t>(level - 1)];
        services.sendEvent("level_up", {{"resultMatch", "Win"}});
    }
    services.checkStatusQuest();
    timers.After(2.0, [this] { CheckShowRateUs(); });
    Save();
}

void GameAIManager::RevertHistory(int idEndGame) {
    auto& s = Player().statistic;
    historyMatch.historyChessBoard = chessMoves;
    historyMatch.result = idEndGame;
    --s.match_id;
    const int level = StaticData::idLevelCOM;
    std::array<std::int32_t*, 6> matchLevel = {&s.match_level1, &s.match_level2, &s.match_level3,
                                               &s.match_level4, &s.match_level5, &s.match_level6};
    if (level >= 1 && level <= 6) --*matchLevel[static_cast<std::size_t>(level - 1)];
    if (auto* list = ModeList(StaticData::gameMode)) {
        auto it = std::find(list->begin(), list->end(), historyMatch);
        if (it == list->end()) {
            // Renumbering changed the id; match on the rest of the record.
            it = std::find_if(list->begin(), list->end(), [this](const UserData::HistoryMatch& m) {
                UserData::HistoryMatch a = m;
                a.id = historyMatch.id;
                return a == historyMatch;
            });
        }
        if (it != list->end()) {
            list->erase(it);
            SetIdHistoryMatch(*list);
            if (idEndGame == -1) {
                if (auto* counters = ModeResult(StaticData::gameMode)) --counters->lose;
            }
        }
    }
    Save();
}

bool GameAIManager::CheckShowRateUs() {
    auto& data = Player();
    if (data.countShowRateUs == 0 && data.statistic.winRandom == 3) {
        StaticData::isAutoShowRate = 1;
        popupRateOpen = true;
        ++data.countShowRateUs;
        Save();
        return true;
    }
    return false;
}

void GameAIManager::HidePopupRate() {
    services.sendClick("LaterRateUsBtn");
    services.playSfx("sfx_click");
    popupRateOpen = false;
    services.sendEvent("show_rate_ev", {{"value", "2"}});
}

void GameAIManager::CheckLevelUpAfterReceiveReward(int rewardElo, int rewardGold) {
    auto& data = Player();
    const int oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
    data.gold += rewardGold;
    data.elo += rewardElo;
    Save();
    ShowLevelPopupIfChanged(oldLevel);
}

void GameAIManager::OnClickX2Reward() {
    if (!openResultPanel || !openResultPanel->open || !openResultPanel->btVideoAdsVisible) return;
    if (x2Locked) return;
    x2Locked = true;
    openResultPanel->disableX2Button = true;
    GameResultPanel* panel = openResultPanel;
    timers.After(1.5, [this, panel] {
        x2Locked = false;
        panel->disableX2Button = false;
    });
    services.sendClick("X2RewardBtn");
    isShowAds = true;
    services.playSfx("sfx_click");
    if (!services.isRewardedReady()) {
        ShowNotice("Notification", "No ads available!");
        return;
    }
    services.showRewarded([this, panel](bool rewarded) {
        if (!rewarded) {
            ShowNotice("Notification", "No ads available!");
            return;
        }
        services.sendEvent("ActionAfterFinish", {{"Action", "WatchVideo"}});
        panel->txtGold = "+" + std::to_string(panel->rewardGold * 2);
        panel->txtELO = "+" + std::to_string(panel->rewardElo * 2);
        panel->btVideoAdsVisible = false;
        panel->mainMenuCentred = true;
        CheckLevelUpAfterReceiveReward(panel->rewardElo, panel->rewardGold);
        services.sendEvent("EarnVirtualCurrency", {{"value", std::to_string(panel->rewardGold)}});
    });
}

void GameAIManager::BackMenu() {
    if (popupRateOpen || CheckShowRateUs()) return;
    if (services.isInterstitialReady(2)) {
        isShowAds = true;
        services.showInterstitial(2, [this] { GotoMainMenu(); });
        return;
    }
    GotoMainMenu();
}

void GameAIManager::GotoMainMenu() {
    services.sendClick("Gameplay_MainMenuBtn");
    services.playSfx("sfx_click");
    StaticData::statusUI = StatusUI::MainUI;
    services.sendEvent("ActionAfterFinish", {{"Action", "MainMenu"}});
    services.activatePreloadedScene();
    services.playBgm("chessoffline_bgm_menu1_10", true);
}

void GameAIManager::OnClickRetry() {
    if (popupRateOpen || CheckShowRateUs()) return;
    services.sendClick("RePlayBtn");
    services.playSfx("sfx_click");
    services.sendEvent("ActionAfterFinish", {{"Action", "Replay"}});
    services.loadScene("PlayAIScene");
}

void GameAIManager::OnClickReconnect() {
    services.playSfx("sfx_click");
    services.loadScene("Loading");
}

void GameAIManager::BtnQuitClick() {
    if (!StaticData::userData) {
        services.quitApplication();
        return;
    }
    // The main menu is the scene "UI"; no scene carries the configured main-scene name.
    StaticData::statusUI = StatusUI::MainUI;
    services.loadScene("UI");
}

void GameAIManager::BtnStartClick() {
    // Only once the old game is filed and its panel shown: a restart cannot dodge a loss.
    if (!openResultPanel) return;
    ResetForNewGame();
    // The panels show the rating the finished game left.
    infoPlayer1.txtElo = "Elo " + std::to_string(Player().elo);
    NewHistoryMatch();
    AddIndexModeLevel(std::string(MatchRules::ModeListName(StaticData::gameMode)));
    GameStart();
}

void GameAIManager::ResetForNewGame() {
    // Pending delays (the rate check after the filed game, a list closing) still run.
    resultStarted = false;
    currentGameResult = LOSE;
    engineFailures = 0;
    engineFailure.clear();
    historyUndos.clear();
    chessMoves.clear();
    curentMoveIndex = -1;
    logMove.Clear();
    for (InformationPlayerInGame* panel : {&infoPlayer1, &infoPlayer2}) {
        const CapturePieceManager old = panel->capturePiece;
        panel->capturePiece = CapturePieceManager{};
        panel->capturePiece.initPiece(old.style, old.color);
        panel->objChessmanEatenOpen = false;
    }
    flights.clear();
    countUndo = 0;
    curentNumberUndo = 0;
    SetCountUndo(0);
    enableUndoAction = true;
    getUndoFromAds = getForwardFromAds = false;
    for (GameResultPanel* panel : {&winPanel, &drawPanel, &losePanel}) panel->open = false;
    openResultPanel = nullptr;
    x2Locked = false;
    popupLevelUp.open = false;
    popupLevelUp.lightTurning = false;
    popupConfirm = ConfirmPopup{};
    popupNotice = NoticePopup{};
    panelControll = true;
    kingEffectActive = false;
    kingEffectCell = -1;
    isSetDuration = false;
    oldSecondsRemain = 0;
    board.ResetSelected();
    board.SetStatusCheckMate(StatusCheckMate::None);
    engine.SetOldMove("");
}
