// A whole game won with the keyboard alone in the real window, under an X server of its own
// (xvfb-run; PAWNWICK_WALK_PLATFORM=offscreen runs it offscreen): key events play White
// (the cursor with Enter and Space, the move box, the promotion panel by its arrows) against a
// scripted computer, through a capture, a promotion and a castle to mate; the result panel's
// buttons are reached with Tab and pressed with Enter. The stored record says won, with the
// game's moves, and the PGN export gives them back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app/GameProcess.h"
#include "app/ScriptedGame.h"

namespace {

// The player record as the game stored it in the data folder.
nlohmann::json StoredPlayer(const QString& dataDir) {
    sqlite3* db = nullptr;
    nlohmann::json player;
    const QByteArray file = QDir(dataDir).filePath(QStringLiteral("prefs.sqlite")).toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'DATABASE_USERDATA'", -1, &row,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(row) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            player = nlohmann::json::parse(text ? text : "", nullptr, false);
        }
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return player.is_object() && player.contains("data") ? player["data"] : nlohmann::json();
}

TEST(KeyboardGame, WonByKeysAloneThroughACaptureAPromotionAndACastleAndFiledAsAWin) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString engine = TestSupport::ScriptedGame::WriteEngine(work.path());
    ASSERT_FALSE(engine.isEmpty());
    const QString data = work.filePath(QStringLiteral("data"));

    QStringList args{QStringLiteral("--engine"), engine, QStringLiteral("--player-colour"),
                     QStringLiteral("white"), QStringLiteral("--mode"), QStringLiteral("unlimited"),
                     QStringLiteral("--level"), QStringLiteral("1"), QStringLiteral("--quit-after"),
                     QStringLiteral("150")};
    QStringList presses{QStringLiteral("until:tilesLayer:20"), QStringLiteral("wait:1")};
    presses << TestSupport::ScriptedGame::KeyboardPresses(
        [&](const char* moment) { return work.filePath(QLatin1String(moment) + QStringLiteral(".png")); });
    // The result panel holds the keyboard: Tab and the arrows go round its buttons and stay on
    // the card, Enter on Main Menu leaves.
    presses << QStringLiteral("check:focus:btnX2") << QStringLiteral("key:Tab")
            << QStringLiteral("check:focus:btnMainMenu") << QStringLiteral("key:Tab")
            << QStringLiteral("check:focus:btnRetry") << QStringLiteral("key:Tab")
            << QStringLiteral("check:focus:btnX2") << QStringLiteral("key:Left")
            << QStringLiteral("check:focus:btnRetry") << QStringLiteral("key:Backtab")
            << QStringLiteral("check:focus:btnMainMenu") << QStringLiteral("key:Return")
            << QStringLiteral("until:UIScene:10") << QStringLiteral("popConsentCancel") << QStringLiteral("popNotiOk")
            << QStringLiteral("key:Escape") << QStringLiteral("popQuitGameOk");
    for (const QString& press : presses) args << QStringLiteral("--press") << press;
    TestSupport::GameOptions options;
    options.timeoutMs = 180000;
    if (TestSupport::WalkUnderXvfb()) TestSupport::UseXvfb(options, work.filePath(QStringLiteral("xauth")));
    const TestSupport::GameRun run =
        TestSupport::RunGame(QStringLiteral(PAWNWICK_GAME_EXE), data, args, options);
    QFile engineLog(work.filePath(QStringLiteral("engine.log")));
    engineLog.open(QIODevice::ReadOnly);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString() << "\nengine:\n" << engineLog.readAll().toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("scene UI shown"))) << "Main Menu was not pressed";

    const nlohmann::json player = StoredPlayer(data);
    ASSERT_TRUE(player.contains("history")) << "no player record";
    const auto& games = player["history"]["unlimited"];
    ASSERT_EQ(games.size(), 1u);
    const auto& game = games[0];
    EXPECT_EQ(game["result"], 1) << "not filed as a win";
    EXPECT_EQ(game["myColor"], 1) << "the player had White";
    const auto& boards = game["historyBoards"];
    // The start and one board per half-move.
    ASSERT_EQ(boards.size(), static_cast<std::size_t>(TestSupport::ScriptedGame::kMoves.size() + 1));
    const QStringList last = QString::fromStdString(boards.back()["fen"].get<std::string>())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(last.join(QLatin1Char('/')).toStdString(),
              TestSupport::ScriptedGame::kFinalRows.join(QLatin1Char('/')).toStdString());
    EXPECT_EQ(player["statistic"]["unlimited"]["win"], 1);

    // The export reads the stored game back as the moves that were played.
    const QString pgn = work.filePath(QStringLiteral("game.pgn"));
    const TestSupport::GameRun exported = TestSupport::RunGame(
        QStringLiteral(PAWNWICK_GAME_EXE), data, {QStringLiteral("--export-pgn"), pgn});
    ASSERT_EQ(exported.exitCode, 0) << exported.output.toStdString();
    QFile file(pgn);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Result \"1-0\"]"))) << text.toStdString();
    EXPECT_TRUE(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))
                    .contains(TestSupport::ScriptedGame::kPgnMoves + QStringLiteral(" 1-0")))
        << text.toStdString();
}

}  // namespace
