// The Qt face of the board controller: list models of the 64 cells, the 32 pieces and the sliding
// copies, plus the panel and effect state. QML binds to these and forwards presses, drags and the
// promotion buttons back; all behaviour stays in ChessManager.
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "board/BoardKeyboard.h"
#include "board/ChessManager.h"

class BoardCellModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IndexRole = Qt::UserRole + 1,
        SquareRole,
        XRole,
        YRole,
        HasPieceRole,
        PieceSpriteRole,
        HintRole,
        HintSpriteRole,
        TintRole,
        CheckRole,
        LastMoveAllyRole,
        LastMoveEnemyRole,
        AnimationRole,
        AnimationPlaysRole,
        PieceNameRole,  // locale key of what stands there ("TXT_WHITE_KNIGHT"), empty if nothing
    };
    static QString PieceNameKey(PieceColor color, PieceType type);
    explicit BoardCellModel(ChessManager& board, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void Refresh();

private:
    ChessManager& board;
};

class BoardPieceModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ActiveRole = Qt::UserRole + 1,
        SpriteRole,
        XRole,
        YRole,
        ScaleRole,
        CellRole,
        TypeRole,
        ColorRole,
        SelectedRole,
        DraggingRole,
        PromoteEffectRole,
    };
    explicit BoardPieceModel(ChessManager& board, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void Refresh();

private:
    ChessManager& board;
};

class BoardSlideModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SpriteRole = Qt::UserRole + 1, XRole, YRole };
    explicit BoardSlideModel(ChessManager& board, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void Refresh();

private:
    ChessManager& board;
    int shownRows = 0;
};

class BoardViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* cells READ cells CONSTANT)
    Q_PROPERTY(QObject* pieces READ pieces CONSTANT)
    Q_PROPERTY(QObject* slides READ slides CONSTANT)
    Q_PROPERTY(double boardWidth READ boardWidth NOTIFY changed)
    Q_PROPERTY(double boardHeight READ boardHeight NOTIFY changed)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY changed)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY changed)
    Q_PROPERTY(bool myTurn READ myTurn NOTIFY changed)
    Q_PROPERTY(bool playerIsBlack READ playerIsBlack NOTIFY changed)
    Q_PROPERTY(bool promotionVisible READ promotionVisible NOTIFY changed)
    // Sprites of the promotion panel: pawn, knight, bishop, rook, queen.
    Q_PROPERTY(QStringList promotionSprites READ promotionSprites NOTIFY changed)
    // Castling effects: [king left, rook left, king right, rook right] for each side.
    Q_PROPERTY(QVariantList playerCastlingEffects READ playerCastlingEffects NOTIFY changed)
    Q_PROPERTY(QVariantList computerCastlingEffects READ computerCastlingEffects NOTIFY changed)
    // Cells where a castling effect shows now: the new cells of the castled king and rook.
    Q_PROPERTY(QVariantList castlingEffectCells READ castlingEffectCells NOTIFY changed)
    // Labels along the board, turned with it: files left to right, ranks bottom to top.
    Q_PROPERTY(QStringList fileLabels READ fileLabels NOTIFY changed)
    Q_PROPERTY(QStringList rankLabels READ rankLabels NOTIFY changed)
    // Layer offsets (in pixels of the drawn board) and vertical scales that fit the cells to the
    // board picture; the model's own offsets are measured on the design board, kDesignHeight tall.
    Q_PROPERTY(double piecesOffsetY READ piecesOffsetY NOTIFY changed)
    Q_PROPERTY(double tilesOffsetY READ tilesOffsetY NOTIFY changed)
    Q_PROPERTY(double piecesScaleY READ piecesScaleY NOTIFY changed)
    Q_PROPERTY(double tilesScaleY READ tilesScaleY NOTIFY changed)
    // Keyboard play: the cursor cell, the promotion choice (0 knight .. 3 queen), the move box.
    Q_PROPERTY(int cursorCell READ cursorCell NOTIFY changed)
    Q_PROPERTY(bool cursorShown READ cursorShown NOTIFY changed)
    Q_PROPERTY(int promotionChoice READ promotionChoice NOTIFY changed)
    Q_PROPERTY(bool moveBoxOpen READ moveBoxOpen NOTIFY changed)
    Q_PROPERTY(QString moveBoxText READ moveBoxText NOTIFY changed)
    // Locale key of the refused typed move's message; empty when none.
    Q_PROPERTY(QString moveMessage READ moveMessage NOTIFY changed)

public:
    explicit BoardViewModel(ChessManager& board, QObject* parent = nullptr);
    ~BoardViewModel() override;

    QObject* cells() { return &cellModel; }
    QObject* pieces() { return &pieceModel; }
    QObject* slides() { return &slideModel; }
    double boardWidth() const { return board.boardsize.x; }
    double boardHeight() const { return board.boardsize.y; }
    double cellWidth() const { return board.cellSize.x; }
    double cellHeight() const { return board.cellSize.y; }
    bool myTurn() const { return board.isMyTurn; }
    bool playerIsBlack() const { return board.myColor == BLACK; }
    bool promotionVisible() const { return board.objPromotePanel.active; }
    QStringList promotionSprites() const;
    QVariantList playerCastlingEffects() const;
    QVariantList computerCastlingEffects() const;
    QVariantList castlingEffectCells() const;
    // Sprite of the piece on a cell, empty when none.
    Q_INVOKABLE QString spriteAt(int cell) const;
    QStringList fileLabels() const;
    QStringList rankLabels() const;
    static constexpr double kDesignHeight = 809.0;
    double piecesOffsetY() const {
        return (board.Pieces.position.y - board.posPieces.y) * board.boardsize.y / kDesignHeight;
    }
    double tilesOffsetY() const {
        return (board.Tiles.position.y - board.posTile.y) * board.boardsize.y / kDesignHeight;
    }
    double piecesScaleY() const { return board.Pieces.scale[1]; }
    double tilesScaleY() const { return board.Tiles.scale[1]; }

    // Pointer in board coordinates (origin top-left, y down, boardWidth x boardHeight).
    Q_INVOKABLE void press(double x, double y, int touchCount = 1);
    Q_INVOKABLE void drag(double x, double y);
    Q_INVOKABLE void release(double x, double y);
    Q_INVOKABLE void pressCell(int cell);
    // PieceType of the chosen piece: 1 bishop, 2 knight, 3 rook, 4 queen.
    Q_INVOKABLE void promote(int pieceType);
    Q_INVOKABLE void setBoardSize(double width, double height);
    // A key press (Qt::Key and its text); true when the board used it.
    Q_INVOKABLE bool key(int keyCode, const QString& text);

    int cursorCell() const { return keyboard.Cursor(); }
    bool cursorShown() const { return keyboard.CursorShown(); }
    int promotionChoice() const { return keyboard.PromotionChoice(); }
    bool moveBoxOpen() const { return keyboard.MoveBoxOpen(); }
    QString moveBoxText() const { return QString::fromStdString(keyboard.MoveBoxText()); }
    QString moveMessage() const;

    // Re-reads the board; connected to the board's change notification.
    void Refresh();

signals:
    void changed();

private:
    ChessManager& board;
    BoardCellModel cellModel;
    BoardPieceModel pieceModel;
    BoardSlideModel slideModel;
    BoardKeyboard keyboard;
};
