/*
 * Keeps the on-screen board of cells and pieces, turns presses and drags into moves, and plays the
 * opponent's moves on the same cells. Cells are numbered from the player's side, with row 0 as the
 * player's back rank, while valid moves use board indices, so a black player's cell is 63 minus
 * the index. SetValidMoves has to supply the legal moves before a press can find targets. A
 * player's move is first applied to the cells and then reported through callbacks, except that a
 * promotion waits for the choice of piece. Slides and timed effects advance in Update, and Notify
 * tells the view to read the state again.
 */
#include "board/ChessManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/ChessCommon.h"
#include "data/StaticData.h"
#include "rules/Hooks.h"

namespace {

constexpr PieceType kBackRank[8] = {ROCK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROCK};

bool Contains(const char* const* begin, const char* const* end, const std::string& name) {
    return std::any_of(begin, end, [&](const char* n) { return name == n; });
}

}  // namespace

ChessManager::ChessManager(BoardServices boardServices) : services(std::move(boardServices)) {
    // The turn query captures nothing and reads this static pointer, so the board constructed last
    // is the one that answers.
    instance = this;
    // Moves the rules board generates carry the player's turn flag at that moment.
    TarnChess::SetPlayerTurnQuery([] { return instance != nullptr && instance->isMyTurn; });
    // Indices come first because LayoutCells derives each row and column from cell.index.
    for (int i = 0; i < 64; ++i) arrCells[i].index = i;
    LayoutCells();
    // These base positions are what AlignBoardChess adds its offsets to.
    posPieces = Pieces.position;
    posTile = Tiles.position;
    CreatePieces();
}

ChessManager::~ChessManager() {
    // A board that has already been replaced as instance must not remove the query its successor
    // now answers.
    if (instance == this) {
        instance = nullptr;
        TarnChess::SetPlayerTurnQuery({});
    }
}

// Fills startLayout with four pieces per file and copies it into the piece objects. The id is the
// index into both arrPieces and startLayout, which Update and InitStartPiece rely on. For file 0
// the ids 0 to 3 get the cells 63, 55, 15 and 7: white rook, white pawn, black pawn, black rook.
void ChessManager::CreatePieces() {
    // Starting cells in the player-has-black layout: cell = 63 - board index.
    int id = 0;
    for (int file = 0; file < 8; ++file) {
        startLayout[id++] = {63 - file, kBackRank[file], WHITE};
        startLayout[id++] = {63 - (8 + file), PAWN, WHITE};
        startLayout[id++] = {63 - (48 + file), PAWN, BLACK};
        startLayout[id++] = {63 - (56 + file), kBackRank[file], BLACK};
    }
    for (int i = 0; i < 32; ++i) {
        Piece& p = arrPieces[i];
        p.id = i;
        p.initCellIndex = startLayout[i].cell;
        p.cellIndex = p.initCellIndex;
        p.type = p.initType = startLayout[i].type;
        p.color = startLayout[i].color;
    }
}

// Computes cell centres with y growing downwards, then moves the standing pieces onto them. Cell
// 12 is row 1, column 4, so its centre lies 4.5 cell widths from the left and 6.5 cell heights
// from the top.
void ChessManager::LayoutCells() {
    cellSize = {boardsize.x / 8.0, boardsize.y / 8.0};
    for (Cell& cell : arrCells) {
        const int row = cell.index / 8;
        const int col = cell.index % 8;
        // Row 0, the player's own back rank, is drawn at the bottom.
        cell.position = {(col + 0.5) * cellSize.x, (7 - row + 0.5) * cellSize.y};
    }
    for (Piece& p : arrPieces) {
        // A dragged piece follows the pointer and must not jump back to its cell when the board is
        // resized. Hidden pieces are skipped; PlacePiece sets their position if they return.
        if (p.active && &p != dragPiece) p.position = arrCells[p.cellIndex].position;
    }
}

void ChessManager::SetBoardSize(double width, double height) {
    if (width <= 0 || height <= 0) return;
    boardsize = {width, height};
    LayoutCells();
    Notify();
}

void ChessManager::Notify() {
    if (onChanged) onChanged();
}

void ChessManager::Vibrate() {
    if (StaticData::gameSetting && StaticData::gameSetting->data.vibration) services.vibrate();
}

void ChessManager::SetMyTurn(bool myTurn) {
    isMyTurn = myTurn;
    // When the turn ends in mid-drag, the carried piece snaps back to its cell.
    if (!myTurn) CancelDrag();
    Notify();
}

// The list is read when a piece is picked. A selection already made keeps the targets it was given
// until the next pick.
void ChessManager::SetValidMoves(const std::vector<TarnChess::ChessMove>& moves) {
    lsValidMove = moves;
}

void ChessManager::SetGameState(BoardGameState state) {
    gameState = state;
    if (state != BoardGameState::PLAYING) CancelDrag();
    Notify();
}

bool ChessManager::PieceAt(int cell, PieceType& type, PieceColor& color) const {
    // On false both output parameters are left untouched, so callers must test the result before
    // reading them.
    if (cell < 0 || cell > 63 || arrCells[cell].piece == nullptr) return false;
    type = arrCells[cell].piece->type;
    color = arrCells[cell].piece->color;
    return true;
}

// Offsets are set from the saved base positions and not added to the current ones, so a second
// call with the same name shifts nothing further.
void ChessManager::AlignBoardChess(const std::string& nameBoard) {
    if (Contains(boardSpecAlign.begin(), boardSpecAlign.end(), nameBoard)) {
        Pieces.position = {posPieces.x, posPieces.y + outLine};
        Tiles.position = {posTile.x, posTile.y + outLine / 1.5};
    } else if (Contains(boardLargeSpecAlign.begin(), boardLargeSpecAlign.end(), nameBoard)) {
        Pieces.scale = {1.0, 1.03, 1.0};
        const bool slimmer = nameBoard == "img_BoardA2" || nameBoard == "img_BoardSS2";
        Tiles.scale = {1.0, slimmer ? 1.03 : 1.05, 1.0};
        Pieces.position = {posPieces.x, posPieces.y + outLine / 2};
        Tiles.position = {posTile.x, posTile.y + outLine / 2};
    } else {
        Pieces.scale = {1.0, 1.0, 1.0};
        Tiles.scale = {1.0, 1.0, 1.0};
    }
    Notify();
}

// Sets both directions of the link between piece and cell. The piece's former cell is not cleared
// here: a caller moving a piece must null that pointer first, or two cells would claim the same
// piece.
void ChessManager::PlacePiece(Piece& piece, int cell) {
    piece.cellIndex = cell;
    arrCells[cell].piece = &piece;
    piece.position = arrCells[cell].position;
}

// Takes a piece off the board without destroying it; type, colour and id stay readable, which
// capture reports and CancelPromotion depend on. The cell is emptied only if it still points to
// this piece, so a newcomer on that cell is not wiped out.
void ChessManager::HidePiece(Piece& piece) {
    piece.active = false;
    piece.isCapture = true;
    if (piece.cellIndex >= 0 && piece.cellIndex < 64 && arrCells[piece.cellIndex].piece == &piece) {
        arrCells[piece.cellIndex].piece = nullptr;
    }
}

// Clears the state of the previous game, then places pieces either from startLayout or from the
// text of startBoard. It may run inside a move callback, so the code after such a callback cannot
// assume that the board is unchanged.
void ChessManager::InitStartPiece(bool isBlack, int blackStyle, int whiteStyle,
                                  const TarnChess::ChessBoard* startBoard, bool isSetStartBoard) {
    CancelDrag();
    // MakePlayerMove compares this counter before and after its callbacks to notice that the board
    // was laid out anew.
    ++layouts;
    // Slides dropped here never reach their onArrive, so nothing that waits for one may count on
    // it across a new layout.
    slides.clear();
    delayed.Clear();
    selectedPiece = nullptr;
    isPromoting = false;
    objPromotePanel.active = false;
    pendingPromotion = {};
    objCastlingRockLeft = objCastlingRockRight = objCastlingKingLeft = objCastlingKingRight = false;
    objOppCastlingRockLeft = objOppCastlingRockRight = objOppCastlingKingLeft =
        objOppCastlingKingRight = false;
    pawnCheckindex = -1;
    for (Cell& cell : arrCells) {
        cell.checkMate = false;
        cell.tint[3] = 0.0f;
        cell.hint = false;
        cell.imgCurMoveAlly = cell.imgCurMoveEnemy = false;
        cell.animMove = cell.attAnim = false;
        cell.piece = nullptr;
    }
    for (Piece& p : arrPieces) {
        // Everything is inactive first because pick below treats an inactive piece as free to use.
        p.active = false;
        p.isCapture = p.isMoved = p.isInitedStartPiece = p.isSelecting = false;
        p.scale = 1.0;
    }
    statusCheckMate = StatusCheckMate::None;
    myColor = isBlack ? BLACK : WHITE;
    lsValidIndexMove.clear();
    lsStringMove.clear();

    // Layout cells are given for a player with black; for white the board is turned by 63 - cell.
    // The white king's layout cell 59 thus becomes cell 4, on the player's own back rank. The king
    // positions are taken from the final cell, since a board built from text may have its kings
    // anywhere.
    auto show = [&](Piece& p, int layoutCell) {
        p.cellIndex = layoutCell;
        p.isCapture = false;
        p.isMoved = false;
        p.SetPieceSprite(blackStyle, whiteStyle);
        PlacePiece(p, isBlack ? layoutCell : 63 - layoutCell);
        p.active = true;
        if (p.type == KING) (p.color == myColor ? myKingPos : opKingPos) = p.cellIndex;
    };

    if (!isSetStartBoard || startBoard == nullptr) {
        myKingPos = isBlack ? 3 : 4;
        opKingPos = isBlack ? 59 : 60;
        // The layout is kept apart so a board built from text never changes the next new game.
        for (Piece& p : arrPieces) {
            p.initCellIndex = startLayout[p.id].cell;
            p.type = p.initType = startLayout[p.id].type;
            show(p, p.initCellIndex);
        }
    } else {
        std::string text = startBoard->ToString();
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        for (int id = 0; id < static_cast<int>(text.size()) && id < 64; ++id) {
            static constexpr std::string_view letters = "PBNRQK";
            const char ch = text[id];
            // The position of the letter in "PBNRQK" is cast to PieceType, so the string has to
            // keep the order of the enum. Upper case means white, lower case black; other
            // characters are empty squares.
            const auto upper = letters.find(static_cast<char>(std::toupper(ch)));
            if (upper == std::string_view::npos ||
                std::isalpha(static_cast<unsigned char>(ch)) == 0) {
                continue;
            }
            const auto type = static_cast<PieceType>(upper);
            const PieceColor color = std::isupper(static_cast<unsigned char>(ch)) ? WHITE : BLACK;
            // Keeps the row and mirrors the column, because the text starts at a8 and the black
            // player's view has a8 at cell 7. Index 0 gives 0 - 0 + 7 = 7, and index 63 gives 63 -
            // 14 + 7 = 56, which is h1.
            const int cell = id - 2 * (id % 8) + 7;
            // Matches on the starting type and not on the current one, so a pawn object promoted
            // in an earlier game still counts as a pawn.
            auto pick = [&](PieceType wanted) -> Piece* {
                for (Piece& p : arrPieces) {
                    if (!p.active && p.color == color && startLayout[p.id].type == wanted)
                        return &p;
                }
                return nullptr;
            };
            Piece* chosen = pick(type);
            if (chosen == nullptr) chosen = pick(PAWN);  // a promoted piece reuses a pawn object
            if (chosen == nullptr) continue;             // more pieces than a set holds
            chosen->initCellIndex = cell;
            chosen->type = type;
            chosen->isInitedStartPiece = true;
            show(*chosen, cell);
        }
    }
    gameState = BoardGameState::PLAYING;
    Notify();
}

// Picks the valid moves whose text starts with the given square. The returned targets and
// lsStringMove are filled in step: entry k of one belongs to entry k of the other, and
// MakePlayerMove uses that k to recognise a promotion.
std::vector<int> ChessManager::GetFilterMove(int boardIndex) {
    std::vector<int> targets;
    lsStringMove.clear();
    const std::string square = ChessCommon::ConvertIndexToString(boardIndex);
    for (const auto& move : lsValidMove) {
        const std::string text = move.ToString();
        if (text.compare(0, square.size(), square) != 0) continue;
        targets.push_back(ChessCommon::GetIndexFromMove(move.target.ToString()));
        lsStringMove.push_back(text);
    }
    return targets;
}

// Takes board indices and marks the matching cells; for a black player e4, index 28, is cell 35.
// Occupied targets get the capture tint and empty ones a step hint, so an en passant target shows
// as a plain step. selectedPiece must already be set, or castling is not recognised.
void ChessManager::HightlightMove(const std::vector<int>& targets) {
    for (int target : targets) {
        Cell& cell = arrCells[myColor == BLACK ? 63 - target : target];
        if (cell.piece != nullptr) {
            cell.tint = kCaptureTint;
        } else {
            const bool castling = selectedPiece != nullptr && selectedPiece->type == KING &&
                                  std::abs(selectedPiece->cellIndex - cell.index) == 2;
            cell.hint = true;
            cell.hintSprite = castling ? sprStepRed : sprStepBlue;
        }
    }
}

void ChessManager::ClearHightlight() {
    for (Cell& cell : arrCells) {
        // Zeroing the fourth component is enough to switch the tint off, since HightlightMove
        // assigns the whole tint again.
        cell.tint[3] = 0.0f;
        cell.hint = false;
    }
}

// Clears the marks of the previous move before setting new ones, so one move at a time is marked.
// An index outside the board, such as -1, just leaves its end unmarked.
void ChessManager::ShowHistoryMove(int from, int to, bool isAlly) {
    for (Cell& cell : arrCells) cell.imgCurMoveAlly = cell.imgCurMoveEnemy = false;
    if (from >= 0 && from < 64) arrCells[from].ShowMove(isAlly);
    if (to >= 0 && to < 64) arrCells[to].ShowMove(isAlly);
}

// Resets the scale to 1.0, so it has to run before StartSlide, which hides the piece with scale 0.
// lsValidIndexMove keeps its old content, which is harmless because PressCell refills it when one
// of the player's pieces is picked.
void ChessManager::Deselect() {
    if (selectedPiece != nullptr) {
        selectedPiece->scale = 1.0;
        selectedPiece->isSelecting = false;
    }
    selectedPiece = nullptr;
}

// Returns the cell under a point, or -1 outside the board. Both borders are inclusive, so a point
// exactly between cells 0 and 1 belongs to 0, the first one found.
int ChessManager::getCellSelect(double x, double y) const {
    for (const Cell& cell : arrCells) {
        if (std::abs(x - cell.position.x) <= cellSize.x / 2 &&
            std::abs(y - cell.position.y) <= cellSize.y / 2) {
            return cell.index;
        }
    }
    return -1;
}

void ChessManager::OnPointerDown(double x, double y, int touchCount) {
    const int cell = getCellSelect(x, y);
    if (cell < 0) return;
    // Read before PressCell changes the selection. A press made with a piece already selected is a
    // move or a deselection and must not start a drag.
    const bool hadSelection = selectedPiece != nullptr;
    PressCell(cell, touchCount);
    // A press that just picked one of the player's pieces may go on as a drag.
    if (!hadSelection && selectedPiece != nullptr && selectedPiece->color == myColor) {
        dragPiece = selectedPiece;
        dragOrigin = cell;
        dragging = false;
    }
}

void ChessManager::OnPointerDrag(double x, double y) {
    // The selection can be dropped or replaced while the pointer is still down; the old piece then
    // stops following it.
    if (dragPiece == nullptr || dragPiece != selectedPiece) return;
    dragging = true;
    dragPiece->position = {x, y};
    Notify();
}

// Ends a drag as a move, a return to the starting cell or a dropped selection. A press without
// movement leaves early, so the piece stays selected and the move can be finished by a second
// press.
void ChessManager::OnPointerUp(double x, double y) {
    Piece* piece = dragPiece;
    const bool wasDragging = dragging;
    // The drag is closed before anything else, so a callback from MakePlayerMove that cancels
    // drags finds none and does not move the piece back.
    dragPiece = nullptr;
    dragging = false;
    if (piece == nullptr || !wasDragging) return;
    piece->position = arrCells[piece->cellIndex].position;
    const int cell = getCellSelect(x, y);
    // Dropped back where it started: it stays selected, as after a tap.
    if (cell == dragOrigin && piece == selectedPiece) {
        Notify();
        return;
    }
    const bool canMove = piece == selectedPiece && isMyTurn && !isPromoting &&
                         gameState == BoardGameState::PLAYING && cell >= 0;
    if (canMove) {
        const auto found =
            std::find(lsValidIndexMove.begin(), lsValidIndexMove.end(), ToBoardIndex(cell));
        if (found != lsValidIndexMove.end()) {
            // No slide is asked for: the player has already carried the piece to its new cell.
            MakePlayerMove(cell, static_cast<std::size_t>(found - lsValidIndexMove.begin()), false);
            Notify();
            return;
        }
    }
    ClearHightlight();
    Deselect();
    Notify();
}

void ChessManager::CancelDrag() {
    // A piece hidden in the meantime has no place to return to and is left alone.
    if (dragPiece != nullptr && dragPiece->active) {
        dragPiece->position = arrCells[dragPiece->cellIndex].position;
    }
    dragPiece = nullptr;
    dragging = false;
}

// The first press selects and the second moves or deselects. The guards refuse input with several
// touches, out of turn, while a promotion choice is open and outside play. A press on an
// opponent's piece selects it and drops it again at once, so no targets are computed.
void ChessManager::PressCell(int cell, int touchCount) {
    if (touchCount > 1 || !isMyTurn || isPromoting || gameState != BoardGameState::PLAYING) return;
    if (cell < 0 || cell > 63) return;
    const int boardIndex = ToBoardIndex(cell);
    Cell& pressed = arrCells[cell];
    if (selectedPiece == nullptr) {
        if (pressed.piece == nullptr) return;
        selectedPiece = pressed.piece;
        selectedPiece->scale = 1.1;
        selectedPiece->isSelecting = true;
        if (selectedPiece->color == myColor) {
            lsValidIndexMove = GetFilterMove(boardIndex);
            HightlightMove(lsValidIndexMove);
        } else {
            Deselect();
        }
        Notify();
        return;
    }
    const auto found = std::find(lsValidIndexMove.begin(), lsValidIndexMove.end(), boardIndex);
    if (found == lsValidIndexMove.end()) {
        // Not a target: the selection is dropped; another press selects anew.
        ClearHightlight();
        Deselect();
        Notify();
        return;
    }
    MakePlayerMove(cell, static_cast<std::size_t>(found - lsValidIndexMove.begin()), true);
    Notify();
}

void ChessManager::DropSelection() {
    CancelDrag();
    ClearHightlight();
    Deselect();
    Notify();
}

// Counts the player's moves and calls setCountUndo(1) when the count would reach five: it runs 1,
// 2, 3, 4, then back to 0. InitStartPiece does not reset it, so it carries on into the next game.
void ChessManager::CountMyMove() {
    if (++countMyMove > 4) {
        countMyMove = 0;
        if (callbacks.setCountUndo) callbacks.setCountUndo(1);
    }
}

// Applies the selected piece's move to the cells and then reports it. It needs a selection, a
// target cell from the valid moves, and k as that target's position in lsValidIndexMove. Captures,
// en passant, castling and promotion are told apart from the board as it stands before the move,
// so those tests come before any change to the cells.
void ChessManager::MakePlayerMove(int to, std::size_t k, bool slide) {
    Piece& piece = *selectedPiece;
    const int from = piece.cellIndex;
    // A plain move text such as "e7-e8" has five characters; a longer one carries a promotion
    // letter.
    const bool promote =
        piece.type == PAWN && k < lsStringMove.size() && lsStringMove[k].size() > 5;
    // A promotion counts once a piece is chosen: until then it can be taken back.
    if (!promote) CountMyMove();
    // Kept so that CancelPromotion can bring back the check status cleared on the next line.
    const StatusCheckMate statusBefore = statusCheckMate;
    statusCheckMate = StatusCheckMate::None;
    Vibrate();

    const unsigned layoutBefore = layouts;
    const std::string letter = ChessCommon::GetPieceChar(piece.type);
    // A pawn that changes column onto an empty cell can only be taking en passant.
    const bool enPassant = piece.type == PAWN &&
                           (std::abs(from - to) == 7 || std::abs(from - to) == 9) &&
                           arrCells[to].piece == nullptr;
    // The player's pawns move up the rows, so the taken pawn stands one row below the target: from
    // 36 to 43 it is on cell 35.
    if (enPassant) pawnCheckindex = to - 8;

    // A king's step of two columns is castling. It is reported through callCastlingMove instead of
    // callMove and moves the rook as well, so the rest of the method is skipped.
    if (piece.type == KING && std::abs(from - to) == 2) {
        // Deselect first: it restores the king's scale, which the slide then hides.
        Deselect();
        DoCastlingMove(from, to, false, {}, slide);
        if (callbacks.callCastlingMove) callbacks.callCastlingMove(from, to, letter);
        ClearHightlight();
        return;
    }

    piece.scale = 1.0;
    Cell& target = arrCells[to];
    const bool capture = target.piece != nullptr;
    if (promote) {
        promoteCellIndex = to;
        isPromoting = true;
        // The copy of the cells is taken before the capture and before FinishMove changes the
        // marks, because CancelPromotion restores the marks from it.
        pendingPromotion = {arrCells, capture ? target.piece : nullptr, statusBefore};
    }
    if (capture) {
        Piece& taken = *target.piece;
        // A promotion's capture is reported with the choice of piece.
        if (!promote && callbacks.callbackCapture) callbacks.callbackCapture(false, taken.type, to);
        HidePiece(taken);
        services.playSfx("sfx_an_quan");
    }
    arrCells[from].piece = nullptr;
    PlacePiece(piece, to);
    piece.isMoved = true;
    // Updated before FinishMove, which clears the check mark at myKingPos.
    if (piece.type == KING) myKingPos = to;
    target.PlayAnimation(capture);

    if (enPassant) {
        if (callbacks.callbackCapture) callbacks.callbackCapture(false, PAWN, pawnCheckindex);
        // Saved because callMove inside FinishEnPawnMove may change pawnCheckindex, for instance
        // to -1 through a new layout, and -1 is no valid index into arrCells.
        const int takenCell = pawnCheckindex;
        FinishEnPawnMove(from, to, letter);
        arrCells[takenCell].PlayAnimation(true);
    } else {
        FinishMove(from, to, promote, letter);
    }
    ClearHightlight();
    Deselect();
    // A move the match refused was undone by a new layout: nothing is left to slide.
    if (slide && layouts == layoutBefore) StartSlide(piece, from, to, {});
}

// Clears the check marks, marks the move and reports it. If the king itself moved, myKingPos is
// already its new cell, so the mark it had before is cleared through from. For a promotion it
// opens the panel and reports nothing yet.
void ChessManager::FinishMove(int from, int to, bool isPromote, const std::string& letter) {
    arrCells[myKingPos].showCheckMate(false);
    arrCells[from].showCheckMate(false);
    ShowHistoryMove(from, to, true);
    if (isPromote) {
        // Reported once the player picks a piece.
        promoteFrom = from;
        promoteTo = to;
        objPromotePanel.LoadPieceSkin(curPieceStyle, myColor == WHITE);
        objPromotePanel.active = true;
        return;
    }
    if (callbacks.callMove) callbacks.callMove(from, to, false, PAWN, -1, letter);
}

// Hides the taken pawn before callMove, so the match sees a board on which the capture is
// complete. The cell of that pawn is passed on in place of the -1 used for other moves.
void ChessManager::FinishEnPawnMove(int from, int to, const std::string& letter) {
    arrCells[myKingPos].showCheckMate(false);
    statusCheckMate = StatusCheckMate::None;
    const int taken = pawnCheckindex;
    if (taken >= 0 && taken < 64 && arrCells[taken].piece != nullptr) {
        HidePiece(*arrCells[taken].piece);
    }
    if (callbacks.callMove) callbacks.callMove(from, to, false, PAWN, taken, letter);
    ShowHistoryMove(from, to, true);
}

// Completes a waiting promotion: changes the pawn, counts the move, then reports the capture and
// the move. Pawn and king are refused as choices, and the panel then stays open.
void ChessManager::OnPromoteClick(PieceType newType) {
    if (!isMyTurn || !isPromoting) return;
    if (newType != BISHOP && newType != KNIGHT && newType != ROCK && newType != QUEEN) return;
    if (Piece* piece = arrCells[promoteCellIndex].piece) piece->Promote(curPieceStyle, newType);
    isPromoting = false;
    objPromotePanel.active = false;
    CountMyMove();
    if (pendingPromotion.taken != nullptr && callbacks.callbackCapture)
        callbacks.callbackCapture(false, pendingPromotion.taken->type, promoteTo);
    // Cleared after the capture report, which still needs the taken piece, and before callMove, so
    // that callback finds no promotion pending.
    pendingPromotion = {};
    if (callbacks.callMove) {
        // The letter remains that of the pawn, as it was the pawn that made the move.
        callbacks.callMove(promoteFrom, promoteTo, true, newType, -1,
                           ChessCommon::GetPieceChar(PAWN));
    }
    if (callbacks.callPromoteMove) callbacks.callPromoteMove(promoteCellIndex, newType);
    Notify();
}

// Takes back a pawn move that still waits for its piece and returns false if there is none.
// Nothing has been reported to the match by then, so restoring the board is enough.
bool ChessManager::CancelPromotion() {
    if (!isPromoting) return false;
    Piece* pawn = arrCells[promoteCellIndex].piece;
    if (pawn == nullptr) return false;
    // The pawn goes back and what it took comes back, with the marks the board had before.
    const int pawnId = pawn->id;
    // The pawn may still be gliding to the last row; its copy has to go, or it would go on moving
    // after the pawn is back. The scale that the slide set to 0 is restored below.
    slides.erase(std::remove_if(slides.begin(), slides.end(),
                                [pawnId](const PieceSlide& s) { return s.pieceId == pawnId; }),
                 slides.end());
    // Only the marks are copied back. The piece links are rebuilt by PlacePiece, which also
    // corrects the positions and indices held in the pieces.
    for (std::size_t i = 0; i < arrCells.size(); ++i) {
        Cell& cell = arrCells[i];
        const Cell& before = pendingPromotion.cells[i];
        cell.imgCurMoveAlly = before.imgCurMoveAlly;
        cell.imgCurMoveEnemy = before.imgCurMoveEnemy;
        cell.checkMate = before.checkMate;
    }
    // The pawn leaves the cell first, so that the taken piece can be put there again.
    arrCells[promoteCellIndex].piece = nullptr;
    PlacePiece(*pawn, promoteFrom);
    pawn->scale = 1.0;
    if (Piece* taken = pendingPromotion.taken) {
        taken->active = true;
        taken->isCapture = false;
        PlacePiece(*taken, promoteTo);
    }
    statusCheckMate = pendingPromotion.status;
    isPromoting = false;
    objPromotePanel.active = false;
    pendingPromotion = {};
    Notify();
    return true;
}

// Moves king and rook, shows the castling effects for a limited time and then runs action. The
// action is called before this method returns, with both pieces on their new cells but possibly
// still sliding.
void ChessManager::DoCastlingMove(int kingFrom, int kingTo, bool isOpponentMove,
                                  std::function<void()> action, bool slideKing) {
    ShowHistoryMove(kingFrom, kingTo, !isOpponentMove);
    services.playSfx("sfx_0_0");
    const bool right = kingTo > kingFrom;
    bool& king = isOpponentMove ? (right ? objOppCastlingKingRight : objOppCastlingKingLeft)
                                : (right ? objCastlingKingRight : objCastlingKingLeft);
    bool& rook = isOpponentMove ? (right ? objOppCastlingRockRight : objOppCastlingRockLeft)
                                : (right ? objCastlingRockRight : objCastlingRockLeft);
    king = rook = true;
    delayed.After(kCastlingEffectSeconds, [this, isOpponentMove] {
        if (isOpponentMove) {
            objOppCastlingKingLeft = objOppCastlingKingRight = false;
            objOppCastlingRockLeft = objOppCastlingRockRight = false;
        } else {
            objCastlingKingLeft = objCastlingKingRight = false;
            objCastlingRockLeft = objCastlingRockRight = false;
        }
    });
    // The corners are 0 and 7 on the player's row, 56 and 63 on the opponent's. A white player
    // castling from 4 to 6 brings the rook from 7 to 5; a black player's king going from 3 to 1
    // brings it from 0 to 2.
    const int rookFrom = right ? (isOpponentMove ? 63 : 7) : (isOpponentMove ? 56 : 0);
    const int rookTo = right ? kingTo - 1 : kingTo + 1;
    MoveCastlingPiece(kingFrom, kingTo, slideKing);
    // The rook slides even if the king was dragged, because the player carried the king alone.
    MoveCastlingPiece(rookFrom, rookTo, true);
    if (action) action();
}

void ChessManager::MoveCastlingPiece(int from, int to, bool slide) {
    Piece* piece = arrCells[from].piece;
    if (piece == nullptr) return;
    arrCells[from].piece = nullptr;
    PlacePiece(*piece, to);
    piece->isMoved = true;
    if (piece->type == KING) (piece->color == myColor ? myKingPos : opKingPos) = to;
    if (slide) StartSlide(*piece, from, to, {});
}

// Adds a moving copy of the piece and hides the real one with scale 0 until Update finishes the
// slide. The piece itself should already stand on toCell, so the game state is right while the
// copy is still on its way.
void ChessManager::StartSlide(Piece& piece, int fromCell, int toCell,
                              std::function<void()> onArrive) {
    PieceSlide s;
    s.pieceId = piece.id;
    s.sprite = piece.sprite;
    s.from = arrCells[fromCell].position;
    s.to = arrCells[toCell].position;
    s.position = s.from;
    s.duration = kSlideSeconds;
    s.onArrive = std::move(onArrive);
    piece.scale = 0.0;
    slides.push_back(std::move(s));
}

// Plays an opponent's move given in cells, not board indices. It takes only what stands on the
// target cell and starts no slide; AnimateOpponentSlide can add that afterwards.
void ChessManager::OpponentMove(int from, int to) {
    ShowHistoryMove(from, to, false);
    arrCells[opKingPos].showCheckMate(false);
    if (from < 0 || from > 63 || to < 0 || to > 63) return;
    Piece* piece = arrCells[from].piece;
    if (piece == nullptr) {
        Notify();
        return;
    }
    // The opponent's pawns move down the rows, so a double step lowers the index by 16, as from 52
    // to 36. The cell it reaches is remembered; any other move by a piece resets the value to -1.
    pawnCheckindex = (piece->type == PAWN && from - to == 16) ? to : -1;
    Cell& target = arrCells[to];
    // The second test keeps a move with equal ends from capturing the moving piece itself.
    if (target.piece != nullptr && target.piece != piece) {
        Piece& taken = *target.piece;
        HidePiece(taken);
        if (callbacks.callbackCapture) callbacks.callbackCapture(true, taken.type, to);
        target.PlayAnimation(true);
        services.playSfx("sfx_an_quan");
    } else {
        target.PlayAnimation(false);
    }
    arrCells[from].piece = nullptr;
    PlacePiece(*piece, to);
    if (piece->type == KING) opKingPos = to;
    Notify();
}

void ChessManager::OpponentMoveCastling(int from, int to, std::function<void()> action) {
    DoCastlingMove(from, to, true, [this, action = std::move(action)] {
        // Tested inside the action because the rook may give check from its new cell, which is
        // filled only by then.
        if (King::CheckCellDanger(myKingPos, arrCells, myColor, myColor)) {
            arrCells[myKingPos].showCheckMate(true);
            statusCheckMate = StatusCheckMate::PlayerCheckMate;
            services.playSfx("sfx_checkmate");
        }
        if (action) action();
    });
    Notify();
}

// Looks at the king of the side that is not on turn by isMyTurn: during the player's turn that is
// the opponent's king. A call after a move therefore has to come before the turn is switched.
// Without check it changes nothing; old marks are cleared by the move methods.
void ChessManager::CheckKing() {
    const PieceColor opColor = myColor == WHITE ? BLACK : WHITE;
    if (isMyTurn) {
        if (!King::CheckCellDanger(opKingPos, arrCells, opColor, myColor)) return;
        statusCheckMate = StatusCheckMate::ComCheckMate;
        arrCells[opKingPos].showCheckMate(true);
    } else {
        if (!King::CheckCellDanger(myKingPos, arrCells, myColor, myColor)) return;
        statusCheckMate = StatusCheckMate::PlayerCheckMate;
        arrCells[myKingPos].showCheckMate(true);
    }
    services.playSfx("sfx_checkmate");
    Notify();
}

// Judges a draw by material alone, counting the pieces linked to cells, so captured ones drop out.
// A pawn, rook or queen on either side rules it out.
bool ChessManager::CheckDraw() const {
    struct Side {
        int minors = 0;
        int knights = 0;
        int bishops[2] = {0, 0};  // by square colour
        bool heavy = false;       // pawn, rook or queen
    } sides[2];
    for (const Cell& cell : arrCells) {
        const Piece* p = cell.piece;
        if (p == nullptr) continue;
        Side& s = sides[p->color];
        switch (p->type) {
            case KING:
                break;
            case KNIGHT:
                ++s.knights;
                ++s.minors;
                break;
            case BISHOP:
                // The parity of row plus column tells the square colours apart. It is the same for
                // cell and 63 - cell, so the result does not depend on which side the player has.
                ++s.bishops[(cell.index / 8 + cell.index % 8) % 2];
                ++s.minors;
                break;
            default:
                s.heavy = true;
                break;
        }
    }
    if (sides[0].heavy || sides[1].heavy) return false;
    const int minors = sides[0].minors + sides[1].minors;
    // King against king, or king and one minor piece against a lone king.
    if (minors <= 1) return true;
    // Only bishops left, all on squares of one colour: no mate can ever be forced or even built.
    if (sides[0].knights + sides[1].knights > 0) return false;
    const int light = sides[0].bishops[0] + sides[1].bishops[0];
    const int dark = sides[0].bishops[1] + sides[1].bishops[1];
    // With one bishop each on squares of the same colour one count is 0 and the game is a draw; on
    // different colours both are 1 and it goes on.
    return light == 0 || dark == 0;
}

// Goes further than DropSelection: it also clears isMoved and isSelecting on all pieces, wherever
// they stand.
void ChessManager::ResetSelected() {
    CancelDrag();
    for (Piece& p : arrPieces) p.isMoved = p.isSelecting = false;
    if (selectedPiece != nullptr) selectedPiece->scale = 1.0;
    selectedPiece = nullptr;
    ClearHightlight();
    Notify();
}

// Changes the piece on a cell directly, without the turn check and the callbacks of
// OnPromoteClick.
void ChessManager::PromotePiece(int cell, int style, PieceType newType) {
    if (cell < 0 || cell > 63 || arrCells[cell].piece == nullptr) return;
    arrCells[cell].piece->Promote(style, newType);
    Notify();
}

// Removes a piece without a capture report or sound; a caller that needs them has to provide them.
void ChessManager::RemovePieceAt(int cell) {
    if (cell < 0 || cell > 63 || arrCells[cell].piece == nullptr) return;
    HidePiece(*arrCells[cell].piece);
    Notify();
}

void ChessManager::ShowMove(int cell, bool isAlly) {
    if (cell < 0 || cell > 63) return;
    arrCells[cell].ShowMove(isAlly);
    Notify();
}

void ChessManager::ShowCheckMate(int cell, bool on) {
    if (cell < 0 || cell > 63) return;
    arrCells[cell].showCheckMate(on);
    Notify();
}

void ChessManager::AnimateOpponentSlide(int from, int to, std::function<void()> onArrive) {
    if (from < 0 || from > 63 || to < 0 || to > 63 || arrCells[to].piece == nullptr) {
        // Without a slide the completion runs at once, so whatever the caller chained to the
        // arrival still happens.
        if (onArrive) onArrive();
        return;
    }
    // The piece is looked up on the target cell, so OpponentMove has to be called first.
    StartSlide(*arrCells[to].piece, from, to, std::move(onArrive));
    Notify();
}

// Advances slides and delayed actions by dt, in the same seconds as kSlideSeconds. When both are
// empty it returns early, so an idle board does not notify the view on each call.
void ChessManager::Update(double dt) {
    if (slides.empty() && delayed.Empty()) return;
    // Completions are collected and not called in the loop, because one that starts a slide would
    // grow the vector and invalidate the iterator.
    std::vector<std::function<void()>> arrivals;
    for (auto it = slides.begin(); it != slides.end();) {
        it->elapsed += dt;
        // Limited to 1 so that a long step ends exactly on the target: half the duration gives the
        // midpoint, twice the duration still gives the end.
        const double t = std::min(1.0, it->elapsed / it->duration);
        it->position = {it->from.x + (it->to.x - it->from.x) * t,
                        it->from.y + (it->to.y - it->from.y) * t};
        if (t >= 1.0) {
            arrPieces[it->pieceId].scale = 1.0;
            if (it->onArrive) arrivals.push_back(std::move(it->onArrive));
            it = slides.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& action : delayed.TakeDue(dt)) arrivals.push_back(std::move(action));
    // Run completions last: they may start new slides or reset the board.
    for (auto& fn : arrivals) fn();
    Notify();
}
