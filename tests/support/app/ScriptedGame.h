// A game the player wins by keyboard alone against a computer that plays a prepared line: the
// player has White and mates on move 9 after a capture, a promotion and a castle. The computer
// is tests/support/walk/scripted_engine.py behind a small launcher, so the game runs the real
// engine connection with a known reply to every move.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace TestSupport::ScriptedGame {

// Both sides' moves from the start, in UCI notation (the computer's every second one).
inline const QStringList kMoves = {
    QStringLiteral("e2e4"), QStringLiteral("d7d5"), QStringLiteral("e4d5"), QStringLiteral("c7c6"),
    QStringLiteral("d5c6"), QStringLiteral("d8d6"), QStringLiteral("c6b7"), QStringLiteral("b8d7"),
    QStringLiteral("b7a8q"), QStringLiteral("g8f6"), QStringLiteral("g1f3"), QStringLiteral("h7h6"),
    QStringLiteral("f1c4"), QStringLiteral("a7a6"), QStringLiteral("e1g1"), QStringLiteral("g7g6"),
    QStringLiteral("a8c8")};

// The same game as PGN move text, as the game's export writes it.
inline const QString kPgnMoves = QStringLiteral(
    "1. e4 d5 2. exd5 c6 3. dxc6 Qd6 4. cxb7 Nd7 5. bxa8=Q Ngf6 6. Nf3 h6 7. Bc4 a6 8. O-O g6 "
    "9. Qxc8#");

// The position after the mate, as the stored record keeps boards: eight rows from rank 8 down,
// a space for an empty square.
inline const QStringList kFinalRows = {
    QStringLiteral("  Q kb r"), QStringLiteral("   npp  "), QStringLiteral("p  q npp"),
    QStringLiteral("        "), QStringLiteral("  B     "), QStringLiteral("     N  "),
    QStringLiteral("PPPP PPP"), QStringLiteral("RNBQ RK ")};

// Writes an executable launcher of the scripted engine into dir and returns its path; the
// engine's log of the positions it was given goes to dir/engine.log.
inline QString WriteEngine(const QString& dir) {
    const QString path = QDir(dir).filePath(QStringLiteral("scripted-engine"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    const QString script = QStringLiteral(PAWNWICK_SCRIPTED_ENGINE);
    file.write(QStringLiteral("#!/bin/sh\nexec python3 '%1' %2 2>>'%3'\n")
                   .arg(script, kMoves.join(QLatin1Char(' ')),
                        QDir(dir).filePath(QStringLiteral("engine.log")))
                   .toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The presses that play the player's side with the keyboard alone, from the moment the board
// takes keys to the result panel: the cursor (arrows, Enter, Space) for the first move and the
// castle, the move box for the rest, and the promotion chosen on its panel with the arrows.
// shot(name) gives the file of a picture taken at that moment ("promotion", "castled"); each
// picture is preceded by rect: reports of the items it must show.
template <typename ShotFile>
QStringList KeyboardPresses(ShotFile shot) {
    const QString settle = QStringLiteral("wait:2");  // the computer's reply is drawn, with room to spare
    QStringList p;
    auto typed = [&](const char* move) {
        p << QStringLiteral("type:") + QLatin1String(move) << QStringLiteral("key:Return") << settle;
    };
    // e2-e4 with the cursor, which starts on the king's pawn.
    p << QStringLiteral("key:Return") << QStringLiteral("key:Up") << QStringLiteral("key:Up")
      << QStringLiteral("key:Return") << settle;
    typed("exd5");
    typed("dxc6");
    typed("cxb7");
    // b7xa8 names no piece, so the promotion panel opens; Left then Right comes back to the queen.
    p << QStringLiteral("type:bxa8") << QStringLiteral("key:Return") << QStringLiteral("wait:0.5")
      << QStringLiteral("rect:btnPromote4") << QStringLiteral("rect:btnPromote3")
      << QStringLiteral("shot:") + shot("promotion") << QStringLiteral("key:Left")
      << QStringLiteral("key:Right") << QStringLiteral("key:Return") << settle;
    typed("Nf3");
    typed("Bc4");
    // The typed bishop left the cursor on c4: over to e1, pick the king with Space, two squares
    // right, drop it: O-O.
    p << QStringLiteral("key:Right") << QStringLiteral("key:Right") << QStringLiteral("key:Down")
      << QStringLiteral("key:Down") << QStringLiteral("key:Down") << QStringLiteral("key:Space")
      << QStringLiteral("key:Right") << QStringLiteral("key:Right") << QStringLiteral("key:Space")
      << settle << QStringLiteral("rect:tilesLayer") << QStringLiteral("rect:boardCursor")
      << QStringLiteral("shot:") + shot("castled");
    p << QStringLiteral("type:Qxc8") << QStringLiteral("key:Return")
      << QStringLiteral("until:btnMainMenu:20") << QStringLiteral("wait:1.5");
    return p;
}

}  // namespace TestSupport::ScriptedGame
