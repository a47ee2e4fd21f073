// The game scene in the real window, in process: Main.qml loaded offscreen with the shell, the
// scenes and the frame loop driven by the window, buttons and squares tapped with mouse events.
#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "AppShell.h"
#include "automation/Automation.h"
#include "Boot.h"
#include "SceneRegistry.h"
#include "art/ArtProvider.h"
#include "board/BoardViewModel.h"
#include "board/ChessManager.h"
#include "data/StaticData.h"
#include "match/GameAIManager.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/SceneManager.h"
#include "platform/Testing.h"
#include "services/audio/AudioController.h"

Q_IMPORT_QML_PLUGIN(PawnwickPlugin)
Q_IMPORT_QML_PLUGIN(Pawnwick_MatchPlugin)

namespace {

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::ResetPlatformForTest();
        StaticData::ResetToDefaults();
        ASSERT_TRUE(dir.isValid());
        Platform::Device::SetPersistentDataPath(dir.path().toStdString());
        Platform::Device::SetQuitHandler([] {});
        Art::RegisterPictureProviders();
        RegisterScenes(registry);
        shell = std::make_unique<AppShell>(scenes(), registry, QStringLiteral("qrc:/Pawnwick/"));
        SpawnLongLivedObjects(loop(), scenes(), std::make_shared<SilentAudioBackend>());
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->addImageProvider(QStringLiteral("pawnwick"), new Art::ImageProvider);
        engine->load(QUrl(QStringLiteral("qrc:/Pawnwick/Main.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        ASSERT_NE(window, nullptr);
        shell->startFrameDriver();
    }
    void TearDown() override {
        loop().BroadcastQuit();
        loop().Reset();
        scenes().Reset();
        engine.reset();
        shell.reset();
        Platform::ResetPlatformForTest();
    }

    static Platform::FrameLoop& loop() { return Platform::FrameLoop::Instance(); }
    static Platform::SceneManager& scenes() { return Platform::SceneManager::Instance(); }

    void StartGame(int mode, int level) {
        BootOptions options;
        options.gameMode = mode;
        options.level = level;
        scenes().LoadSceneImmediately(FirstScene(options));
    }
    // Runs the window's event loop (and with it the frame loop) until done() or the time is up.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 15000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (done()) return true;
        }
        return false;
    }
    static void Pump(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    QQuickItem* Item(const QString& name) const { return Automation::FindItem(*window, name); }
    // Taps the named button once it is on screen.
    bool Press(const QString& name) {
        if (!PumpUntil([&] { return Item(name) != nullptr; })) return false;
        Automation::Tap(*window, *Item(name));
        Pump(100);
        return true;
    }
    BoardViewModel* Board() const {
        QObject* view = shell->scene();
        return view ? qobject_cast<BoardViewModel*>(view->property("board").value<QObject*>())
                    : nullptr;
    }
    void TapCell(int cell) {
        Automation::TapAt(*window, Automation::CellPoint(*window, cell));
        Pump(50);
    }
    // Waits for the player's turn, then plays the pawn in front of the king's file two squares
    // (e2-e4 with White, d7-d5 with Black) by tapping the drawn squares.
    bool PlayFirstMoveByTaps() {
        if (!PumpUntil([] {
                return ChessManager::instance && ChessManager::instance->IsMyTurn() &&
                       ChessManager::instance->slides.empty();
            }))
            return false;
        const std::size_t before = GameAIManager::instance->history.chessMoves.size();
        TapCell(12);
        TapCell(28);
        return PumpUntil([&] { return GameAIManager::instance->history.chessMoves.size() > before; }, 3000);
    }

    QTemporaryDir dir;
    SceneRegistry registry;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

// After Replay the new game's model is laid out on the drawn board: its cells have the drawn
// size, and a move tapped on the drawn squares is played.
TEST_F(GameWindow, ReplayLaysTheNewBoardOutOnTheDrawnSquaresAndItCanBePlayed) {
    StartGame(CLASSIC, 1);
    ASSERT_TRUE(PumpUntil([&] { return Item(QStringLiteral("btnSurrender")) && Board(); }));
    ASSERT_TRUE(Press(QStringLiteral("btnSurrender")));
    ASSERT_TRUE(Press(QStringLiteral("confirmPopupOk")));
    Pump(1500);
    if (Item(QStringLiteral("levelPopupOk"))) Press(QStringLiteral("levelPopupOk"));
    QObject* firstView = shell->scene();
    ASSERT_TRUE(Press(QStringLiteral("btnRetry")));
    ASSERT_TRUE(PumpUntil([&] { return shell->scene() != firstView && Board(); }));
    Pump(300);

    QQuickItem* drawn = Item(QStringLiteral("board"));
    ASSERT_NE(drawn, nullptr);
    EXPECT_DOUBLE_EQ(Board()->cellWidth(), drawn->width() / 8);
    EXPECT_DOUBLE_EQ(Board()->cellHeight(), drawn->height() / 8);
    // Every piece stands inside the drawn board.
    for (const Piece& p : ChessManager::instance->arrPieces) {
        if (!p.active) continue;
        EXPECT_GT(p.position.x, 0);
        EXPECT_LT(p.position.x, drawn->width());
        EXPECT_LT(p.position.y, drawn->height());
    }
    EXPECT_TRUE(PlayFirstMoveByTaps());
}

}  // namespace

namespace {

QQuickItem* Child(QQuickItem* parent, const QString& name) {
    if (!parent) return nullptr;
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* hit = Child(child, name)) return hit;
    }
    return nullptr;
}

// Each play of a cell's ripple or a piece's promotion halo shows it once, every time.
TEST_F(GameWindow, EveryPlayOfTheRippleAndTheHaloShowsItOnceEachTime) {
    StartGame(UNLIMITED, 1);
    ASSERT_TRUE(PumpUntil([&] { return Item(QStringLiteral("board")) && ChessManager::instance; }));
    ChessManager& board = *ChessManager::instance;
    QQuickItem* ripple = Child(Item(QStringLiteral("cell20")), QStringLiteral("ripple"));
    ASSERT_NE(ripple, nullptr);
    for (int play = 1; play <= 2; ++play) {
        board.arrCells[20].PlayAnimation(false);
        board.ShowMove(20, true);  // tells the view
        Pump(60);
        EXPECT_GT(ripple->opacity(), 0.3) << "play " << play;
        Pump(700);
        EXPECT_LT(ripple->opacity(), 0.05) << "play " << play;
    }

    // A pawn of the back rank stands in for a promoted piece: the halo comes and goes.
    PieceType type;
    PieceColor color;
    ASSERT_TRUE(board.PieceAt(8, type, color));
    const int id = board.arrCells[8].piece->id;
    QQuickItem* halo =
        Child(Item(QStringLiteral("piece") + QString::number(id)), QStringLiteral("promoteHalo"));
    ASSERT_NE(halo, nullptr);
    for (int play = 1; play <= 2; ++play) {
        board.PromotePiece(8, 0, play == 1 ? QUEEN : KNIGHT);
        Pump(60);
        EXPECT_GT(halo->opacity(), 0.3) << "play " << play;
        Pump(1500);
        EXPECT_LT(halo->opacity(), 0.05) << "play " << play;
    }
}

}  // namespace

namespace {

// The labels along the drawn board name the squares the player sees: a-h and 1-8 from White's
// side, h-a and 8-1 from Black's. Games are started until both colours were seen.
TEST_F(GameWindow, BoardLabelsTurnWithTheBoard) {
    StartGame(UNLIMITED, 1);
    bool seen[2] = {false, false};
    for (int game = 0; game < 16 && !(seen[0] && seen[1]); ++game) {
        if (game > 0) scenes().LoadSceneImmediately("PlayAIScene");
        ASSERT_TRUE(PumpUntil([&] {
            return Item(QStringLiteral("fileLabel7")) && ChessManager::instance &&
                   ChessManager::instance->gameState == BoardGameState::PLAYING;
        }));
        Pump(100);
        const bool black = ChessManager::instance->myColor == BLACK;
        seen[black] = true;
        const QString files = black ? QStringLiteral("hgfedcba") : QStringLiteral("abcdefgh");
        const QString ranks = black ? QStringLiteral("87654321") : QStringLiteral("12345678");
        QQuickItem* board = Item(QStringLiteral("board"));
        for (int i = 0; i < 8; ++i) {
            QQuickItem* file = Item(QStringLiteral("fileLabel") + QString::number(i));
            QQuickItem* rank = Item(QStringLiteral("rankLabel") + QString::number(i));
            ASSERT_NE(file, nullptr);
            ASSERT_NE(rank, nullptr);
            EXPECT_EQ(file->property("text").toString(), files.mid(i, 1)) << "black " << black;
            EXPECT_EQ(rank->property("text").toString(), ranks.mid(i, 1)) << "black " << black;
            // Drawn in column i of the bottom row, and in row i counted from the bottom.
            const QPointF f = file->mapToItem(board, QPointF(0, 0));
            const QPointF r = rank->mapToItem(board, QPointF(0, 0));
            EXPECT_EQ(int(f.x() / (board->width() / 8)), i);
            EXPECT_EQ(int(f.y() / (board->height() / 8)), 7);
            EXPECT_EQ(7 - int(r.y() / (board->height() / 8)), i);
        }
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// What the model computes for the skin and the effects is what the window draws: the layers
// moved and stretched for the board picture, the castling flashes on the king's and the rook's
// new cells, and the end-of-game king effect with the king's own picture.
TEST_F(GameWindow, DrawsTheLayerFitCastlingEffectsAndTheKingEffect) {
    StartGame(UNLIMITED, 1);
    ASSERT_TRUE(PumpUntil([&] { return Item(QStringLiteral("tilesLayer")) && Board(); }));
    ChessManager& board = *ChessManager::instance;
    QQuickItem* tiles = Item(QStringLiteral("tilesLayer"));
    QQuickItem* pieces = Item(QStringLiteral("piecesLayer"));
    ASSERT_NE(pieces, nullptr);
    for (const char* skin : {"img_BoardB1", "img_BoardSR1", "img_BoardB2"}) {
        board.AlignBoardChess(skin);
        Pump(50);
        EXPECT_DOUBLE_EQ(tiles->y(), Board()->tilesOffsetY()) << skin;
        EXPECT_DOUBLE_EQ(pieces->y(), Board()->piecesOffsetY()) << skin;
        // The stretch shows in where the layer's bottom edge lands.
        EXPECT_NEAR(tiles->mapToItem(Item(QStringLiteral("board")), QPointF(0, tiles->height())).y(),
                    Board()->tilesOffsetY() + tiles->height() * Board()->tilesScaleY(), 0.01)
            << skin;
    }
    EXPECT_GT(Board()->tilesOffsetY(), 0.0) << "the last skin keeps the lowered layers";

    const bool black = board.myColor == BLACK;
    board.objCastlingKingRight = board.objCastlingRockRight = true;
    board.ShowMove(0, true);  // tells the view
    const int kingTo = black ? 5 : 6, rookTo = black ? 4 : 5;
    ASSERT_TRUE(PumpUntil([&] { return Item(QStringLiteral("castlingEffect") + QString::number(kingTo)); }, 2000));
    EXPECT_NE(Item(QStringLiteral("castlingEffect") + QString::number(rookTo)), nullptr);
    board.objCastlingKingRight = board.objCastlingRockRight = false;
    board.ShowMove(0, true);
    Pump(100);
    EXPECT_EQ(Item(QStringLiteral("castlingEffect") + QString::number(kingTo)), nullptr);

    // The match's end: the effect stands on the winner's king and shows that king.
    GameAIManager::instance->kingEffectActive = true;
    GameAIManager::instance->kingEffectCell = board.myKingPos;
    ASSERT_TRUE(PumpUntil([&] { return Item(QStringLiteral("kingEffectPicture")) != nullptr; }, 2000));
    const QString source = Item(QStringLiteral("kingEffectPicture"))->property("source").toString();
    EXPECT_TRUE(source.endsWith(QString::fromStdString(board.arrCells[board.myKingPos].piece->sprite)))
        << source.toStdString();
}

}  // namespace

namespace {

// The result card after a surrender: the reason under the title, in the player's language; after
// a doubled reward Replay stays on the card and only Menu moves to the centre.
TEST_F(GameWindow, ResultCardSaysWhyAndKeepsReplayAfterDoubling) {
    StartGame(CLASSIC, 1);
    ASSERT_TRUE(Press(QStringLiteral("btnSurrender")));
    ASSERT_TRUE(Press(QStringLiteral("confirmPopupOk")));
    ASSERT_TRUE(PumpUntil([&] { return Item(QStringLiteral("txtResultReason")) != nullptr; }));
    EXPECT_EQ(Item(QStringLiteral("txtResultReason"))->property("text").toString(),
              QStringLiteral("Surrender"));
    StaticData::gameSetting->data.language = "VN";
    EXPECT_EQ(GameAIManager::EndReasonText(EndReason::Surrender), "Đầu hàng");
    EXPECT_EQ(GameAIManager::EndReasonText(EndReason::OpponentFailed), "Máy không thể tiếp tục");

    // A doubled win, as the doubling leaves it.
    GameResultPanel& win = GameAIManager::instance->popups.winPanel;
    GameAIManager::instance->popups.losePanel.open = false;
    GameAIManager::instance->popups.CloseLevelChange();
    win.open = true;
    win.btVideoAdsVisible = false;
    win.mainMenuCentred = true;
    ASSERT_TRUE(PumpUntil([&] { return Item(QStringLiteral("btnX2")) == nullptr; }, 2000));
    Pump(100);
    QQuickItem* menu = Item(QStringLiteral("btnMainMenu"));
    QQuickItem* replay = Item(QStringLiteral("btnRetry"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(replay, nullptr) << "Replay stays on the card";
    const QRectF card = Item(QStringLiteral("resultPanel"))->mapRectToScene(
        QRectF(0, 0, window->contentItem()->width(), window->contentItem()->height()));
    const QRectF m = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
    const QRectF r = replay->mapRectToScene(QRectF(0, 0, replay->width(), replay->height()));
    EXPECT_NEAR(m.center().x(), card.center().x(), 1.0);
    EXPECT_FALSE(m.intersects(r));
}

}  // namespace
