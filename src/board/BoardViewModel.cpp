/*
 * Exposes a ChessManager to the QML side and passes input back to it. Three list models, for
 * cells, pieces and slides, read the board whenever a view asks for a role instead of keeping
 * copies of its data. When the board reports a change through onChanged, Refresh makes the models
 * announce their rows and then emits changed. Pointer and cell presses go straight to the board,
 * while keys go through BoardKeyboard, which works on the same board. The board is held by
 * reference and must outlive these objects.
 */
#include "board/BoardViewModel.h"

#include <algorithm>
#include <cmath>

#include "board/ChessCommon.h"

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// QML colour text "#AARRGGBB".
QString ColorText(const std::array<float, 4>& rgba) {
    // Limits the value to 0..1, then gives two hex digits: 0.5 becomes 127.5, rounds to 128 and
    // reads "80". The padding matters for small values, as 0 would otherwise give one digit and
    // shift the rest of the colour.
    auto channel = [](float v) {
        const int byte = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        return QString::number(byte, 16).rightJustified(2, QLatin1Char('0'));
    };
    // The input is red, green, blue, alpha, while alpha goes first in the text: {1, 0, 0, 0.5}
    // becomes "#80ff0000".
    return "#" + channel(rgba[3]) + channel(rgba[0]) + channel(rgba[1]) + channel(rgba[2]);
}
}  // namespace

// ---- cells ----

BoardCellModel::BoardCellModel(ChessManager& boardModel, QObject* parent)
    : QAbstractListModel(parent), board(boardModel) {}

int BoardCellModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 64;
}

QVariant BoardCellModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= 64) return {};
    const Cell& cell = board.arrCells[index.row()];
    switch (role) {
        case IndexRole:
            return cell.index;
        case SquareRole:
            return Q(ChessCommon::ConvertIndexToString(board.ToBoardIndex(cell.index)));
        case XRole:
            return cell.position.x;
        case YRole:
            return cell.position.y;
        case HasPieceRole:
            return cell.piece != nullptr;
        case PieceSpriteRole:
            return cell.piece ? Q(cell.piece->sprite) : QString();
        case HintRole:
            return cell.hint;
        case HintSpriteRole:
            return Q(cell.hintSprite);
        case TintRole:
            return ColorText(cell.tint);
        case CheckRole:
            return cell.checkMate;
        case LastMoveAllyRole:
            return cell.imgCurMoveAlly;
        case LastMoveEnemyRole:
            return cell.imgCurMoveEnemy;
        case AnimationRole:
            // The name is passed on only while one of the two flags is set, so a leftover
            // lastAnimation does not reach the view.
            return (cell.animMove || cell.attAnim) ? Q(cell.lastAnimation) : QString();
        case AnimationPlaysRole:
            return cell.animationPlays;
        case PieceNameRole:
            return cell.piece ? PieceNameKey(cell.piece->color, cell.piece->type) : QString();
        default:
            return {};
    }
}

QString BoardCellModel::PieceNameKey(PieceColor color, PieceType type) {
    // Indexed by the numeric value of PieceType, so the order must match that enum; white with
    // value 0 gives TXT_WHITE_PAWN. A value outside 0 to 5 gives an empty string.
    static const char* const kNames[] = {"PAWN", "BISHOP", "KNIGHT", "ROOK", "QUEEN", "KING"};
    const int t = static_cast<int>(type);
    if (t < 0 || t > 5) return {};
    return QStringLiteral("TXT_%1_%2")
        .arg(color == WHITE ? QStringLiteral("WHITE") : QStringLiteral("BLACK"),
             QLatin1String(kNames[t]));
}

// QML delegates bind to these names, so a rename here breaks them without a C++ compile error. A
// new role needs an entry here and a case in data.
QHash<int, QByteArray> BoardCellModel::roleNames() const {
    return {{IndexRole, "cellIndex"},
            {SquareRole, "square"},
            {XRole, "centerX"},
            {YRole, "centerY"},
            {HasPieceRole, "hasPiece"},
            {PieceSpriteRole, "pieceSprite"},
            {HintRole, "hint"},
            {HintSpriteRole, "hintSprite"},
            {TintRole, "tint"},
            {CheckRole, "check"},
            {LastMoveAllyRole, "lastMoveAlly"},
            {LastMoveEnemyRole, "lastMoveEnemy"},
            {AnimationRole, "animation"},
            {AnimationPlaysRole, "animationPlays"},
            {PieceNameRole, "pieceName"}};
}

void BoardCellModel::Refresh() {
    emit dataChanged(index(0), index(63));
}

// ---- pieces ----

BoardPieceModel::BoardPieceModel(ChessManager& boardModel, QObject* parent)
    : QAbstractListModel(parent), board(boardModel) {}

int BoardPieceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(board.arrPieces.size());
}

QVariant BoardPieceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    // Must stay a reference into arrPieces: the selected and dragging roles compare its address
    // with selectedPiece, and a copy would never match.
    const Piece& p = board.arrPieces[static_cast<std::size_t>(index.row())];
    switch (role) {
        case ActiveRole:
            return p.active;
        case SpriteRole:
            return Q(p.sprite);
        case XRole:
            return p.position.x;
        case YRole:
            return p.position.y;
        case ScaleRole:
            return p.scale;
        case CellRole:
            return p.cellIndex;
        case TypeRole:
            return static_cast<int>(p.type);
        case ColorRole:
            return static_cast<int>(p.color);
        case SelectedRole:
            return board.selectedPiece == &p;
        case DraggingRole:
            return board.IsDragging() && board.selectedPiece == &p;
        case PromoteEffectRole:
            return p.promoteEffectPlays;
        default:
            return {};
    }
}

QHash<int, QByteArray> BoardPieceModel::roleNames() const {
    return {{ActiveRole, "active"},
            {SpriteRole, "sprite"},
            {XRole, "centerX"},
            {YRole, "centerY"},
            {ScaleRole, "pieceScale"},
            {CellRole, "cellIndex"},
            {TypeRole, "pieceType"},
            {ColorRole, "pieceColor"},
            {SelectedRole, "selected"},
            {DraggingRole, "dragging"},
            {PromoteEffectRole, "promoteEffectPlays"}};
}

void BoardPieceModel::Refresh() {
    emit dataChanged(index(0), index(rowCount() - 1));
}

// ---- slides ----

BoardSlideModel::BoardSlideModel(ChessManager& boardModel, QObject* parent)
    : QAbstractListModel(parent), board(boardModel) {}

int BoardSlideModel::rowCount(const QModelIndex& parent) const {
    // Reports the count last announced to views rather than slides.size(), which can change before
    // Refresh runs.
    return parent.isValid() ? 0 : shownRows;
}

QVariant BoardSlideModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= shownRows) return {};
    const PieceSlide& s = board.slides[static_cast<std::size_t>(index.row())];
    switch (role) {
        case SpriteRole:
            return Q(s.sprite);
        case XRole:
            return s.position.x;
        case YRole:
            return s.position.y;
        default:
            return {};
    }
}

QHash<int, QByteArray> BoardSlideModel::roleNames() const {
    return {{SpriteRole, "sprite"}, {XRole, "centerX"}, {YRole, "centerY"}};
}

void BoardSlideModel::Refresh() {
    const int now = static_cast<int>(board.slides.size());
    // A changed count needs a reset, with shownRows updated between the begin and end calls. Going
    // from 0 to 2 slides resets the model; staying at 2 only updates rows 0 and 1; staying at 0
    // sends nothing.
    if (now != shownRows) {
        beginResetModel();
        shownRows = now;
        endResetModel();
    } else if (now > 0) {
        emit dataChanged(index(0), index(now - 1));
    }
}

// ---- board ----

BoardViewModel::BoardViewModel(ChessManager& boardModel, QObject* parent)
    : QObject(parent),
      board(boardModel),
      cellModel(boardModel, this),
      pieceModel(boardModel, this),
      slideModel(boardModel, this),
      keyboard(boardModel) {
    board.onChanged = [this] { Refresh(); };
}

BoardViewModel::~BoardViewModel() {
    // The callback captured this, so it must not remain in a board that lives on.
    board.onChanged = nullptr;
}

void BoardViewModel::Refresh() {
    cellModel.Refresh();
    pieceModel.Refresh();
    slideModel.Refresh();
    emit changed();
}

QStringList BoardViewModel::promotionSprites() const {
    const auto& panel = board.objPromotePanel;
    // Position carries the meaning: after imgEffPawn the pieces stand in the keyboard's promotion
    // order, so choice n is entry n + 1 and the queen, choice 3, is entry 4.
    return {Q(panel.imgEffPawn), Q(panel.imgKnight), Q(panel.imgBishop), Q(panel.imgRock),
            Q(panel.imgQueen)};
}

QVariantList BoardViewModel::playerCastlingEffects() const {
    return {board.objCastlingKingLeft, board.objCastlingRockLeft, board.objCastlingKingRight,
            board.objCastlingRockRight};
}

QVariantList BoardViewModel::computerCastlingEffects() const {
    return {board.objOppCastlingKingLeft, board.objOppCastlingRockLeft,
            board.objOppCastlingKingRight, board.objOppCastlingRockRight};
}

void BoardViewModel::press(double x, double y, int touchCount) {
    board.OnPointerDown(x, y, touchCount);
}

void BoardViewModel::drag(double x, double y) {
    board.OnPointerDrag(x, y);
}

void BoardViewModel::release(double x, double y) {
    board.OnPointerUp(x, y);
}

void BoardViewModel::pressCell(int cell) {
    board.PressCell(cell);
}

void BoardViewModel::promote(int pieceType) {
    // Checked before the cast because the argument is a plain int. The test needs the four
    // promotion pieces to be contiguous in PieceType, with the pawn below BISHOP and the king
    // above QUEEN.
    if (pieceType < BISHOP || pieceType > QUEEN) return;
    board.OnPromoteClick(static_cast<PieceType>(pieceType));
}

void BoardViewModel::setBoardSize(double width, double height) {
    board.SetBoardSize(width, height);
}

bool BoardViewModel::key(int keyCode, const QString& text) {
    const bool used = keyboard.HandleKey(keyCode, text.toStdString());
    // The cursor and the move box live in keyboard, and changing them does not go through the
    // board's onChanged, so the signal is sent from here.
    if (used) emit changed();
    return used;
}

QString BoardViewModel::moveMessage() const {
    return Q(keyboard.Message());
}

// Takes the file letter from the square names of row 0, left to right, so the labels follow the
// player's side without a separate case for each colour.
QStringList BoardViewModel::fileLabels() const {
    QStringList labels;
    for (int col = 0; col < 8; ++col)
        labels << Q(ChessCommon::ConvertIndexToString(board.ToBoardIndex(col)).substr(0, 1));
    return labels;
}

QStringList BoardViewModel::rankLabels() const {
    QStringList labels;
    for (int row = 0; row < 8; ++row)
        labels << Q(ChessCommon::ConvertIndexToString(board.ToBoardIndex(8 * row)).substr(1, 1));
    return labels;
}

QVariantList BoardViewModel::castlingEffectCells() const {
    // The player's back rank is row 0, the computer's row 7; the king starts on column 4 with
    // White and column 3 with Black, and castles two columns to either side.
    const int kingCol = board.myColor == BLACK ? 3 : 4;
    QVariantList cells;
    auto add = [&](int row, bool right, bool king, bool rook) {
        // With White castling right in row 0, the king lands on 0 + 4 + 2 = 6 and the rook on 5;
        // with Black it is 3 + 2 = 5 and 4. Row 7 adds 56 to each.
        const int kingTo = 8 * row + kingCol + (right ? 2 : -2);
        if (king) cells << kingTo;
        // The rook lands on the cell the king has just crossed, one step back towards its start.
        if (rook) cells << (right ? kingTo - 1 : kingTo + 1);
    };
    add(0, false, board.objCastlingKingLeft, board.objCastlingRockLeft);
    add(0, true, board.objCastlingKingRight, board.objCastlingRockRight);
    add(7, false, board.objOppCastlingKingLeft, board.objOppCastlingRockLeft);
    add(7, true, board.objOppCastlingKingRight, board.objOppCastlingRockRight);
    return cells;
}

QString BoardViewModel::spriteAt(int cell) const {
    // An index outside the board and an empty cell both give an empty string; the range tests must
    // stay ahead of the array read.
    if (cell < 0 || cell > 63 || board.arrCells[cell].piece == nullptr) return {};
    return Q(board.arrCells[cell].piece->sprite);
}
