/*
 * Replays one stored game by stepping through its saved board texts. Open copies the record, fills
 * the two side panels and shows position 0; after that the buttons or the clock move idMove, and
 * ShowBoard turns the entry at that index into pieces, move marks and log scroll. Two optional
 * deadlines, autoPlayAt and resultAt, are measured on the clock that Update advances, so neither
 * fires without it. An automatic step runs through OnClickNext just like a press, and arms the
 * following step until the last position, where the result panel is scheduled instead.
 */
#include "history/HistoryController.h"

#include <algorithm>
#include <cstdlib>

#include "board/ChessManager.h"
#include "data/Commons.h"
#include "platform/Log.h"
#include "rules/ChessBoard.h"

namespace {
// Summed frame times can land a hair under a deadline such as 2.0; this tolerance keeps the step
// from slipping to the next frame.
constexpr double kEpsilon = 1e-9;

// The sign is written by hand, so abs keeps to_string from adding a second one: -7 gives "-7", 12
// gives "+12" and 0 gives "+0".
std::string Signed(int value) {
    return (value < 0 ? "-" : "+") + std::to_string(std::abs(value));
}
}  // namespace

HistoryController::HistoryController(ChessManager& chessBoard, HistoryServices historyServices)
    : board(chessBoard), services(std::move(historyServices)) {}

int HistoryController::PositionCount() const {
    return historyMatch ? static_cast<int>(historyMatch->historyBoards.size()) : 0;
}

// Deadlines of an earlier game are dropped first, or they would fire into this one. The record is
// copied, so the caller's list may change afterwards; with a null record and none loaded before,
// the view opens with its buttons off.
void HistoryController::Open(const UserData::HistoryMatch* record) {
    open = true;
    StopAutoPlay();
    resultAt.reset();
    autoPlay = true;
    HideResult();
    buttons = {};
    problem.clear();
    if (record) historyMatch = *record;
    if (!historyMatch) return;
    SetUpFromRecord();

    idMove = 0;
    historyChessMoves.clear();
    for (const auto& hb : historyMatch->historyBoards) historyChessMoves.push_back(hb.curentMove);
    logMove.Show(historyChessMoves, historyMatch->myColor);
    if (PositionCount() == 0) {
        // Nothing to show: a damaged record.
        autoPlay = false;
        return;
    }
    ShowBoard(0);

    if (PositionCount() > 1) {
        playerLeft.avatar = services.playerAvatar();
        buttons.pauseActive = false;
        buttons.pauseUsable = true;
        buttons.back = false;
        buttons.next = false;
        StartAutoPlay();
    } else {
        autoPlay = false;
        buttons.pauseActive = true;
        buttons.pauseUsable = false;
        buttons.next = buttons.back = false;
        ShowResultLater();
    }
}

void HistoryController::SetUpFromRecord() {
    const auto& m = *historyMatch;
    const bool playerWhite = m.myColor == 1;
    playerLeft = {};
    playerRight = {};
    playerLeft.capturedColor = playerWhite ? BLACK : WHITE;
    playerRight.capturedColor = playerWhite ? WHITE : BLACK;
    playerLeft.name = m.strNamePlayer;
    playerLeft.elo = m.strEloPlayer;
    playerLeft.avatar = services.playerAvatar();
    playerRight.name = m.strNameCom;
    playerRight.elo = m.strEloCom;
    playerRight.avatar = "Avatar/Com/" + std::to_string(std::clamp(m.levelOfCom, 1, 12));
    modeTitle = std::string(ModeTitle(m.gameMode));
    backgroundImage = Commons::GetSpriteSkinBackground(m.background);
    boardImage = Commons::GetSpriteSkinBoard(m.board);
    pieceStyle = m.curPieceStyle;
    board.SetPieceStyle(m.curPieceStyle);
    // Only the last path part names the board. Without a slash, npos + 1 wraps to 0 and the whole
    // string is used.
    board.AlignBoardChess(boardImage.substr(boardImage.find_last_of('/') + 1));
}

void HistoryController::Close() {
    open = false;
    StopAutoPlay();
    resultAt.reset();
    HideResult();
    idMove = 0;
}

void HistoryController::ShowBoard(int id) {
    if (!historyMatch || id < 0 || id >= PositionCount()) return;
    const auto& hb = historyMatch->historyBoards[static_cast<std::size_t>(id)];
    playerLeft.captured = {hb.iPawnPlayer1, hb.iKnightPlayer1, hb.iBishopPlayer1, hb.iRockPlayer1,
                           hb.iQueenPlayer1};
    playerRight.captured = {hb.iPawnPlayer2, hb.iKnightPlayer2, hb.iBishopPlayer2,
                            hb.iRockPlayer2, hb.iQueenPlayer2};

    // Text from the first '_' on is cut off; without one, find gives npos and the whole string
    // stays.
    std::string text = hb.fen.substr(0, hb.fen.find('_'));
    std::replace(text.begin(), text.end(), '/', '\n');
    TarnChess::BoardPtr position;
    try {
        position = TarnChess::ChessBoard::NewGame(text);
        problem.clear();
    } catch (const std::exception&) {
        problem = "Position " + std::to_string(id) + " of this game cannot be shown.";
    }
    // After a failed parse the pieces and curBoard stay as they were, while the marks and scroll
    // below still follow this entry.
    if (position) {
        curBoard = text;
        board.InitStartPiece(PlayerIsBlack(), pieceStyle, pieceStyle, position.get(), true);
    }

    const auto& move = hb.curentMove;
    const auto onBoard = [](int cell) { return cell >= 0 && cell < 64; };
    if (onBoard(move.cellFrom) && onBoard(move.cellTo)) {
        board.ShowHistoryMove(move.cellFrom, move.cellTo, move.isMyTurn);
    } else {
        board.ShowHistoryMove(-1, -1, true);
    }
    if (onBoard(move.cellCheckKing)) board.ShowCheckMate(move.cellCheckKing, true);

    const auto rows = logMove.Rows().size();
    if (rows > 0) {
        // The first four positions keep the log at the top; later ones scroll by their share of
        // the rows, so position 10 with 40 rows gives 1 - 10/40 = 0.75.
        const double m = id < 4 ? 0.0 : static_cast<double>(id);
        logScroll = std::clamp(1.0 - m / static_cast<double>(rows), 0.0, 1.0);
    }
}

// A call that passes also restarts the guard, so ask once per step. Auto-play's 2 s interval is
// longer than this 1 s window.
bool HistoryController::Guarded() {
    if (now - timeClick < kStepGuardSeconds - kEpsilon) return true;
    timeClick = now;
    return false;
}

void HistoryController::OnClickNext() {
    services.playSfx("sfx_click");
    if (!historyMatch || Guarded()) return;
    if (idMove + 1 < PositionCount()) {
        ++idMove;
        ShowBoard(idMove);
        if (autoPlay) {
            StartAutoPlay();
        } else {
            buttons.back = true;
        }
        // Runs after StartAutoPlay above so that it cancels the deadline just armed.
        if (idMove == PositionCount() - 1) ReachedEnd();
    } else {
        autoPlay = false;
        StopAutoPlay();
        buttons.pauseActive = true;
        buttons.pauseUsable = false;
        buttons.next = buttons.back = false;
        ShowResultLater();
    }
}

void HistoryController::ReachedEnd() {
    if (autoPlay) {
        autoPlay = false;
        StopAutoPlay();
    }
    buttons.pauseActive = true;
    buttons.pauseUsable = false;
    buttons.back = true;
    buttons.next = false;
    ShowResultLater();
}

void HistoryController::OnClickBack() {
    services.playSfx("sfx_click");
    if (!historyMatch || Guarded() || idMove == 0) return;
    // Stepping away from the end must also cancel a result still waiting, or it would open over an
    // earlier position.
    HideResult();
    resultAt.reset();
    buttons.pauseUsable = true;
    --idMove;
    ShowBoard(idMove);
    if (idMove == 0) buttons.back = false;
    buttons.next = true;
}

void HistoryController::OnPauseHistory() {
    services.playSfx("sfx_click");
    autoPlay = !autoPlay;
    if (!autoPlay) {
        buttons.pauseActive = true;
        buttons.back = true;
        buttons.next = idMove + 1 < PositionCount();
        StopAutoPlay();
    } else {
        buttons.next = buttons.back = false;
        buttons.pauseActive = false;
        StartAutoPlay();
    }
}

void HistoryController::OnReplayClick() {
    if (!historyMatch || PositionCount() == 0) return;
    HideResult();
    resultAt.reset();
    buttons.pauseUsable = true;
    services.playSfx("sfx_click");
    idMove = 0;
    ShowBoard(0);
    // Replay always ends with auto-play running, whatever it was before.
    autoPlay = false;
    OnPauseHistory();
}

void HistoryController::Update(double dt) {
    now += dt;
    // The deadline is cleared before the step because OnClickNext arms the next one, which a later
    // reset would wipe. One call makes one automatic step at most, however large dt is.
    if (autoPlayAt && now + kEpsilon >= *autoPlayAt) {
        autoPlayAt.reset();
        OnClickNext();
    }
    if (resultAt && now + kEpsilon >= *resultAt) {
        resultAt.reset();
        ShowResult();
    }
}

void HistoryController::HideResult() {
    result = ResultPanel::None;
}

void HistoryController::ShowResult() {
    if (!historyMatch) return;
    switch (historyMatch->result) {
        case -1:
            result = ResultPanel::Lose;
            break;
        case 1:
            result = ResultPanel::Victory;
            break;
        case 0:
            result = ResultPanel::Draw;
            break;
        // An unknown result shows no panel and leaves the gold and Elo texts untouched.
        default:
            result = ResultPanel::None;
            return;
    }
    txtGold = Signed(historyMatch->gold);
    txtElo = Signed(historyMatch->elo);
    Platform::Log::Info("[history] result panel " + std::string(result == ResultPanel::Victory ? "win"
                                                                : result == ResultPanel::Draw ? "draw"
                                                                                              : "lose"));
}
