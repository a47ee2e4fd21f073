// PGN from stored games: SAN, tags, the result by colour, records that do not replay, the file
// written through a temporary, and an outside reader (pgn-extract) over the exported file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "GameRecords.h"
#include "history/PgnExport.h"

namespace {

// Turns stored games into PGN and compares the text, the error or the written file with what is
// expected. GameToPgn handles one game and GamesToPgn a list, which fails as a whole if one game
// does not replay; WriteFile returns an empty string on success and a message otherwise. The clock
// totals built here feed the TimeControl tag, and tests that pass no clocks expect "-" there. The
// last large test joins the steps: it exports several games, runs pgn-extract on the file and
// compares the final positions it reports with the stored boards.
std::optional<MetaData::TimeGame> Clocks() {
    MetaData::TimeGame t;
    t.basic.total = 900;
    // The Unlimited test expects "-" in TimeControl although a total is given here, so this number
    // must not reach the file.
    t.unlimited.total = 99999;
    return t;
}

TEST(PgnExportTest, ScholarsMateHasTheRosterAndStandardMovetext) {
    const auto game = GameRecords::Record(GameRecords::kScholarsMate, true, 1);
    const auto pgn = PgnExport::GameToPgn(game, Clocks());
    ASSERT_TRUE(pgn.ok) << pgn.error;
    // The stored time, 12-25  14:7, has no year, so the date starts with PGN's question marks for
    // an unknown part. The quotes inside the player's name must be escaped with backslashes, or
    // they would end the tag value early. The 900 comes from the basic clock total.
    EXPECT_EQ(pgn.text,
              "[Event \"Pawnwick Basic game\"]\n"
              "[Site \"Pawnwick\"]\n"
              "[Date \"????.12.25\"]\n"
              "[Round \"-\"]\n"
              "[White \"Ann \\\"the rook\\\"\"]\n"
              "[Black \"Pawn\"]\n"
              "[Result \"1-0\"]\n"
              "[WhiteElo \"1200\"]\n"
              "[BlackElo \"150\"]\n"
              "[TimeControl \"900\"]\n"
              "[Termination \"normal\"]\n"
              "\n"
              "1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n\n");
    // Plies are half-moves: four by White and three by Black.
    EXPECT_EQ(pgn.plies, 7);
}

TEST(PgnExportTest, TheResultAndNamesFollowThePlayersColour) {
    // The stored result is seen from the player: 1 is a win and -1 a loss, whichever colour they
    // had. A win as Black is therefore 0-1. A value outside -1 to 1, such as 7, becomes PGN's
    // unknown result, "*".
    struct Case {
        bool playerWhite;
        int result;
        const char* token;
    } cases[] = {{true, 1, "1-0"},      {true, -1, "0-1"}, {false, 1, "0-1"},
                 {false, -1, "1-0"},    {true, 0, "1/2-1/2"}, {false, 0, "1/2-1/2"},
                 {true, 7, "*"}};
    for (const auto& c : cases) {
        const auto game = GameRecords::Record({"e2e4", "e7e5"}, c.playerWhite, c.result);
        const auto pgn = PgnExport::GameToPgn(game);
        ASSERT_TRUE(pgn.ok);
        const std::string tag = std::string("[Result \"") + c.token + "\"]";
        EXPECT_NE(pgn.text.find(tag), std::string::npos) << pgn.text;
        // PGN repeats the result at the end of the moves, so the token is checked there as well as
        // in the tag.
        EXPECT_NE(pgn.text.find(std::string("1. e4 e5 ") + c.token), std::string::npos);
        // The player is Ann and the computer is Pawn. Ann's tag is matched without its closing
        // quote because the name goes on with escaped quotes.
        const char* white = c.playerWhite ? "[White \"Ann" : "[White \"Pawn\"]";
        EXPECT_NE(pgn.text.find(white), std::string::npos);
        EXPECT_NE(pgn.text.find("[TimeControl \"-\"]"), std::string::npos);
        EXPECT_EQ(pgn.text.find("Termination"), std::string::npos);
    }
}

TEST(PgnExportTest, CastlingEnPassantAndPromotionsInSan) {
    const auto game = GameRecords::Record(GameRecords::kSpecialMoves, false, -1, UNLIMITED);
    const auto pgn = PgnExport::GameToPgn(game, Clocks());
    ASSERT_TRUE(pgn.ok) << pgn.error;
    // In order: an en passant capture, written like any pawn capture; White castling short and
    // Black castling long in one move pair; a promotion to knight; and a capturing promotion by
    // Black.
    for (const char* san : {"3. exf6 Nh6", "7. O-O O-O-O", "8. gxh8=N d4", "11. bxc6 cxb1=Q"})
        EXPECT_NE(pgn.text.find(san), std::string::npos) << san << "\n" << pgn.text;
    EXPECT_NE(pgn.text.find("[Event \"Pawnwick Unlimited game\"]"), std::string::npos);
    EXPECT_NE(pgn.text.find("[TimeControl \"-\"]"), std::string::npos);
    EXPECT_NE(pgn.text.find("[WhiteElo \"150\"]"), std::string::npos);
}

TEST(PgnExportTest, AStoredPromotionTheBoardContradictsIsSettledByTheBoard) {
    // The record says knight, its next board shows a queen: the board wins.
    auto game = GameRecords::Record(GameRecords::kSpecialMoves, true);
    // Index 0 is the start, so index 22 is Black's eleventh move, the promotion on b1. It is taken
    // by reference so that the edit lands in the record.
    auto& promotion = game.historyBoards[22].curentMove;
    promotion.promotion = 3 + 8;
    const auto pgn = PgnExport::GameToPgn(game);
    ASSERT_TRUE(pgn.ok) << pgn.error;
    EXPECT_NE(pgn.text.find("cxb1=Q"), std::string::npos);
}

TEST(PgnExportTest, ARecordThatDoesNotReplayNamesTheMoveAndWritesNothing) {
    // Each case spoils one thing in an otherwise good game. Rows count from the top, so target {3,
    // 2} is c5, which is off the f1 bishop's diagonals, and source row 9 is off the board.
    // Blanking the first character of a board text removes the a8 rook, so e2-e4 stays legal but
    // leads to a different position.
    struct Case {
        const char* name;
        std::function<void(UserData::HistoryMatch&)> damage;
        const char* message;
    } cases[] = {
        {"illegal move",
         [](UserData::HistoryMatch& g) { g.historyBoards[3].curentMove.target = {3, 2}; },
         "move 3 (f1-c5) is not a legal move"},
        {"square outside the board",
         [](UserData::HistoryMatch& g) { g.historyBoards[2].curentMove.source = {9, 0}; },
         "move 2 (an unreadable move)"},
        {"board that the move does not reach",
         [](UserData::HistoryMatch& g) { g.historyBoards[1].fen[0] = ' '; },
         "move 1 (e2-e4) does not lead to the position stored after it"},
        {"no positions", [](UserData::HistoryMatch& g) { g.historyBoards.clear(); },
         "has no stored positions"},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("all.pgn").toStdString();
    for (const auto& c : cases) {
        // Built anew for each case, so one kind of damage does not carry over to the next.
        auto bad = GameRecords::Record(GameRecords::kScholarsMate, true);
        c.damage(bad);
        // The good game comes first in the list, so an empty text shows that its moves are dropped
        // too when a later game fails.
        const auto good = GameRecords::Record({"d2d4"}, true);
        const auto pgn = PgnExport::GamesToPgn({&good, &bad});
        EXPECT_FALSE(pgn.ok) << c.name;
        EXPECT_TRUE(pgn.text.empty()) << c.name;
        EXPECT_NE(pgn.error.find(c.message), std::string::npos) << c.name << ": " << pgn.error;
        // The error also quotes the game's stored time, which tells the user which of several
        // games is meant.
        EXPECT_NE(pgn.error.find("12-25  14:7"), std::string::npos) << c.name;
    }
}

TEST(PgnExportTest, WritingReplacesTheFileWholeOrLeavesItAlone) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("game.pgn").toStdString();
    EXPECT_EQ(PgnExport::WriteFile(path, "first\n"), "");
    // The second write meets an existing file, so the rename has to replace it.
    EXPECT_EQ(PgnExport::WriteFile(path, "second\n"), "");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "second\n");
    // Only the file itself remains: the temporary was renamed into place.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"game.pgn"});

    // Folders that do not exist are not created; the write reports an error instead.
    const std::string missing = dir.filePath("no/such/folder/game.pgn").toStdString();
    EXPECT_NE(PgnExport::WriteFile(missing, "x"), "");
    EXPECT_NE(PgnExport::WriteFile("", "x"), "");
}

TEST(PgnExportTest, AllGamesInTabOrderNewestFirst) {
    UserData::History h;
    h.basic = {GameRecords::Record({"e2e4"}, true), GameRecords::Record({"d2d4"}, true)};
    // Quick stays empty and adds nothing, so blitz directly follows basic in the result.
    h.unlimited = {GameRecords::Record({"c2c4"}, true, 1, UNLIMITED)};
    h.blitz = {GameRecords::Record({"g1f3"}, true, 1, BLIZT)};
    const auto all = PgnExport::AllGames(h);
    ASSERT_EQ(all.size(), 4u);
    // Addresses are compared, not contents: AllGames points into h, so h must outlive the list and
    // must not be changed while it is in use.
    EXPECT_EQ(all[0], &h.unlimited[0]);
    EXPECT_EQ(all[1], &h.basic[0]);
    EXPECT_EQ(all[2], &h.basic[1]);
    EXPECT_EQ(all[3], &h.blitz[0]);
    // An empty list counts as a failure, not as an empty export.
    EXPECT_FALSE(PgnExport::GamesToPgn({}).ok);
}

QString PgnExtract() {
    QString found = QStandardPaths::findExecutable(QStringLiteral("pgn-extract"));
    // Debian installs the tool in /usr/games, which may not be on the PATH of the process running
    // the tests. The result stays empty if neither search finds it.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("pgn-extract"),
                                               {QStringLiteral("/usr/games")});
    return found;
}

TEST(PgnExportTest, PgnExtractReadsTheExportWithoutErrorsAndReachesTheLastBoards) {
    const QString tool = PgnExtract();
    ASSERT_FALSE(tool.isEmpty()) << "pgn-extract is not installed (see deps/debian-packages.txt)";
    const std::vector<UserData::HistoryMatch> games = {
        GameRecords::Record(GameRecords::kScholarsMate, true, 1),
        GameRecords::Record(GameRecords::kSpecialMoves, false, -1, QUICK),
        GameRecords::Record({"f2f3", "e7e5", "g2g4", "d8h4"}, true, -1, BLIZT),
        GameRecords::Record({}, false, 0),
    };
    std::vector<const UserData::HistoryMatch*> pointers;
    // The reference matters: a copy would leave pointers to a loop variable that is gone after
    // each turn.
    for (const auto& g : games) pointers.push_back(&g);
    const auto pgn = PgnExport::GamesToPgn(pointers, Clocks());
    ASSERT_TRUE(pgn.ok) << pgn.error;

    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pgn"));
    const QString out = dir.filePath(QStringLiteral("out.pgn"));
    ASSERT_EQ(PgnExport::WriteFile(in.toStdString(), pgn.text), "");
    QProcess run;
    // -s keeps the tool silent apart from problems, --plycount adds a PlyCount tag, -F adds the
    // final position as a FEN comment and -o names the output file.
    run.start(tool, {QStringLiteral("-s"), QStringLiteral("--plycount"), QStringLiteral("-F"),
                     QStringLiteral("-o") + out, in});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString diagnostics = QString::fromLocal8Bit(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 0) << diagnostics.toStdString();
    // Silent mode reports nothing but problems (a move it cannot make, a malformed tag).
    EXPECT_TRUE(diagnostics.trimmed().isEmpty()) << diagnostics.toStdString();

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // One block per game; a game with moves ends with a FEN comment of its last position.
    const QStringList blocks = text.split(QStringLiteral("[Event "), Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), static_cast<qsizetype>(games.size())) << text.toStdString();
    const QRegularExpression plyTag(QStringLiteral("\\[PlyCount \"(\\d+)\"\\]"));
    // Captures only the piece placement and stops before the side to move, since
    // PlacementOfBoardText gives no more than that to compare with.
    const QRegularExpression finalFen(QStringLiteral("\\{\\s*\"?([1-8pnbrqkPNBRQK/]+) [wb] "));
    for (std::size_t i = 0; i < games.size(); ++i) {
        const QString& block = blocks[static_cast<qsizetype>(i)];
        // The start position is stored too, so 8 boards mean 7 moves.
        const int moves = static_cast<int>(games[i].historyBoards.size()) - 1;
        EXPECT_EQ(plyTag.match(block).captured(1).toInt(), moves) << block.toStdString();
        const auto fen = finalFen.match(block);
        if (moves == 0) continue;
        ASSERT_TRUE(fen.hasMatch()) << block.toStdString();
        EXPECT_EQ(fen.captured(1).toStdString(),
                  *PgnExport::PlacementOfBoardText(games[i].historyBoards.back().fen))
            << i;
    }
}

TEST(PgnExportTest, FileNamesAndPlacements) {
    const auto game = GameRecords::Record({}, true);
    EXPECT_EQ(PgnExport::SuggestedFileName(game), "pawnwick-basic-12-25-14-7.pgn");
    EXPECT_EQ(*PgnExport::PlacementOfBoardText(game.historyBoards[0].fen),
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    // Rows with letters that stand for no piece give no value rather than a partial placement.
    EXPECT_FALSE(PgnExport::PlacementOfBoardText("rnbqkbnr\nxxxxxxxx\n").has_value());
}

}  // namespace
