// The game scene's board: 64 cells and 32 pieces laid out from the player's side. It turns
// presses (taps or drags) into moves of the player's pieces, offering only the legal moves the
// match hands it, shows hints, captures, castling, en passant and promotion with their animations
// and sounds, marks check, and reports finished player moves through the match's callbacks.
// Everything runs on the frame loop: call Update(dt) once per frame for the animations.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/Piece.h"
#include "board/PromotePanelManager.h"
#include "match/ports/MatchBoard.h"
#include "platform/DelayedActions.h"
#include "rules/ChessBoard.h"
#include "rules/PieceTypes.h"

struct BoardServices {
    std::function<void(const std::string& name)> playSfx = [](const std::string&) {};
    // Called only when the vibration setting is on.
    std::function<void()> vibrate = [] {};
};

// A copy of a piece sliding between two cells while the real piece waits, scaled to zero.
struct PieceSlide {
    int pieceId = 0;
    std::string sprite;
    Point2 from;
    Point2 to;
    Point2 position;
    double elapsed = 0.0;
    double duration = 0.5;
    std::function<void()> onArrive;
};

struct LayerTransform {
    Point2 position;
    std::array<double, 3> scale{1.0, 1.0, 1.0};
};

class ChessManager : public IMatchBoard {
public:
    static inline ChessManager* instance = nullptr;

    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kCastlingEffectSeconds = 1.5;
    static constexpr std::array<float, 4> kCaptureTint{0.3137255f, 0.8627451f, 0.3137255f, 0.5f};

    explicit ChessManager(BoardServices services = {});
    ~ChessManager() override;
    ChessManager(const ChessManager&) = delete;
    ChessManager& operator=(const ChessManager&) = delete;

    // ---- IMatchBoard ----
    void SetCallbacks(Callbacks newCallbacks) override { callbacks = std::move(newCallbacks); }
    bool IsMyTurn() const override { return isMyTurn; }
    void SetMyTurn(bool myTurn) override;
    void SetValidMoves(const std::vector<TarnChess::ChessMove>& moves) override;
    StatusCheckMate GetStatusCheckMate() const override { return statusCheckMate; }
    void SetStatusCheckMate(StatusCheckMate status) override { statusCheckMate = status; }
    int MyKingPos() const override { return myKingPos; }
    int OpKingPos() const override { return opKingPos; }
    BoardGameState GetGameState() const override { return gameState; }
    void SetGameState(BoardGameState state) override;
    bool IsPromoting() const override { return isPromoting; }
    void SetPieceStyle(int style) override { curPieceStyle = style; }
    bool PieceAt(int cell, PieceType& type, PieceColor& color) const override;
    void AlignBoardChess(const std::string& nameBoard) override;
    void InitStartPiece(bool isBlack, int blackStyle, int whiteStyle,
                        const TarnChess::ChessBoard* startBoard, bool isSetStartBoard) override;
    void OpponentMove(int from, int to) override;
    void OpponentMoveCastling(int from, int to, std::function<void()> action) override;
    void CheckKing() override;
    bool CheckDraw() const override;
    void ResetSelected() override;
    void PromotePiece(int cell, int style, PieceType newType) override;
    void RemovePieceAt(int cell) override;
    void ShowMove(int cell, bool isAlly) override;
    void ShowCheckMate(int cell, bool on) override;
    void AnimateOpponentSlide(int from, int to, std::function<void()> onArrive) override;

    // ---- Input (board coordinates: origin at the top-left corner, y down, size boardsize) ----
    void OnPointerDown(double x, double y, int touchCount = 1);
    void OnPointerDrag(double x, double y);
    void OnPointerUp(double x, double y);
    // A press on a cell by index (what OnPointerDown does once the cell is found).
    void PressCell(int cell, int touchCount = 1);
    void OnPromoteClick(PieceType newType);
    // Takes back a promotion whose piece is not chosen yet: the pawn returns to its cell and
    // anything it took comes back; nothing reaches the match. False when none is waiting.
    bool CancelPromotion();
    // Lets go of the picked piece and its hints (the keyboard's Escape).
    void DropSelection();
    // The cell under a point, or -1.
    int getCellSelect(double x, double y) const;
    // Size of the cell layer as laid out by the view; cells are re-centred on it.
    void SetBoardSize(double width, double height);

    // ---- Frame loop ----
    void Update(double dt);
    // Called after every change the view shows.
    std::function<void()> onChanged;

    // ---- Helpers the match and view use ----
    std::vector<int> GetFilterMove(int boardIndex);
    void HightlightMove(const std::vector<int>& targets);
    void ClearHightlight();
    void ShowHistoryMove(int from, int to, bool isAlly);
    int ToBoardIndex(int cell) const { return myColor == BLACK ? 63 - cell : cell; }
    bool IsDragging() const { return dragging; }

    // ---- State ----
    PromotePanelManager objPromotePanel;
    bool objCastlingRockLeft = false, objCastlingRockRight = false;
    bool objCastlingKingLeft = false, objCastlingKingRight = false;
    bool objOppCastlingRockLeft = false, objOppCastlingRockRight = false;
    bool objOppCastlingKingLeft = false, objOppCastlingKingRight = false;
    LayerTransform Tiles;
    LayerTransform Pieces;
    Cells arrCells;
    std::array<Piece, 32> arrPieces;
    std::string sprStepBlue = "Board/StepBlue";
    std::string sprStepRed = "Board/StepRed";
    std::vector<PieceSlide> slides;

    PieceColor myColor = WHITE;
    bool isMyTurn = false;
    std::vector<TarnChess::ChessMove> lsValidMove;
    std::vector<int> lsValidIndexMove;
    std::vector<std::string> lsStringMove;
    Piece* selectedPiece = nullptr;
    StatusCheckMate statusCheckMate = StatusCheckMate::None;
    BoardGameState gameState = BoardGameState::WAITING;
    int myKingPos = 4;
    int opKingPos = 60;
    int pawnCheckindex = -1;
    int promoteCellIndex = -1;
    int promoteFrom = -1;
    int promoteTo = -1;
    bool isPromoting = false;
    int curPieceStyle = 0;
    int countMyMove = 0;

    Point2 boardsize{635.0, 809.0};
    Point2 cellSize{79.375, 101.125};
    Point2 posPieces;
    Point2 posTile;
    double outLine = 30.0;
    static constexpr std::array<const char*, 2> boardSpecAlign{"img_BoardB1", "img_BoardS2"};
    static constexpr std::array<const char*, 5> boardLargeSpecAlign{
        "img_BoardA2", "img_BoardSR1", "img_BoardSS2", "img_BoardSSS2", "img_BoardSR2"};

private:
    struct StartLayout {
        int cell;
        PieceType type;
        PieceColor color;
    };

    void CreatePieces();
    void LayoutCells();
    void Notify();
    void Vibrate();
    void Deselect();
    void PlacePiece(Piece& piece, int cell);
    void HidePiece(Piece& piece);
    void MakePlayerMove(int to, std::size_t k, bool slide);
    // Every fifth move of the player grants an undo.
    void CountMyMove();
    void FinishMove(int from, int to, bool isPromote, const std::string& letter);
    void FinishEnPawnMove(int from, int to, const std::string& letter);
    void DoCastlingMove(int kingFrom, int kingTo, bool isOpponentMove, std::function<void()> action,
                        bool slideKing = true);
    void MoveCastlingPiece(int from, int to, bool slide);
    void StartSlide(Piece& piece, int fromCell, int toCell, std::function<void()> onArrive);
    void CancelDrag();

    BoardServices services;
    Callbacks callbacks;
    std::array<StartLayout, 32> startLayout{};
    Platform::DelayedActions delayed;
    Piece* dragPiece = nullptr;
    int dragOrigin = -1;
    bool dragging = false;
    // A promotion waiting for its piece: the cells as they were before it, and what it took.
    struct PendingPromotion {
        Cells cells{};
        Piece* taken = nullptr;
        StatusCheckMate status = StatusCheckMate::None;
    } pendingPromotion;
    // Counts set-ups, so a move can tell that the board was laid out anew under it.
    unsigned layouts = 0;
};
