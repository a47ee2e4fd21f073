/*
 * Turns stored games into PGN text and writes it to disk. GameToPgn has Replay play the stored
 * moves from the standard start position on the engine's model, which yields the SAN or an error
 * naming the move, and then adds the tags and the wrapped movetext. GamesToPgn joins such texts
 * and gives up at the first game that fails. Errors travel as strings in the results, so a caller
 * checks `ok`, or an empty return from WriteFile, before using the output.
 */
#include "history/PgnExport.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "engine/logic/MoveGen.h"
#include "engine/logic/Piece.h"
#include "engine/logic/Position.h"
#include "engine/logic/TextIO.h"

namespace PgnExport {

namespace {

using ChessLogic::MoveGen;
using ChessLogic::Piece;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;

// A stored rules-board coordinate (row 0 is the eighth rank) as a board index (a1 = 0).
int SquareOf(const UserData::Coordinate& c) {
    // -1 marks a coordinate off the board; no legal move has such a square, so Replay finds no
    // candidate and reports the move. On the board, row 6, col 4 gives 4 + 8 * 1 = 12, which is
    // e2.
    if (c.row > 7 || c.col > 7) return -1;
    return c.col + 8 * (7 - c.row);
}

// The engine piece a stored promotion code asks for (rules codes: Rook 2, Knight 3, Bishop 4,
// Queen 5, black + 8); 0 when it names none.
int PromotionPiece(int code, bool white) {
    // The mask drops the colour bit, so a black queen, 13, becomes 5. The piece's colour comes
    // from `white`, the side to move, and not from the code.
    switch (code & 7) {
        case 2:
            return white ? Piece::WROOK : Piece::BROOK;
        case 3:
            return white ? Piece::WKNIGHT : Piece::BKNIGHT;
        case 4:
            return white ? Piece::WBISHOP : Piece::BBISHOP;
        case 5:
            return white ? Piece::WQUEEN : Piece::BQUEEN;
        default:
            return 0;
    }
}

// Only the first FEN field is kept, because the stored board text it is compared with is converted
// to a placement alone, without side to move, castling or counters.
std::string Placement(const Position& pos) {
    const std::string fen = TextIO::ToFEN(pos);
    return fen.substr(0, fen.find(' '));
}

// SAN as PGN writes it: a promotion reads "e8=Q".
std::string PgnSan(const Position& pos, const Stockfish_Move& move,
                   const std::vector<Stockfish_Move>& legal) {
    // The position must be the one before the move, with `legal` generated from it: SAN depends on
    // which other pieces could reach the same square.
    std::string san = TextIO::MoveToString(pos, move, false, false, &legal);
    if (move.promoteTo != 0) {
        // The "=" goes right after the target square, so "exd8Q+" becomes "exd8=Q+". The search
        // runs from the end because the target is the last square written, and text that already
        // has "=" is left alone.
        const std::string target = TextIO::SquareToString(move.to);
        const auto at = san.rfind(target);
        if (at != std::string::npos && san.find('=') == std::string::npos)
            san.insert(at + target.size(), "=");
    }
    return san;
}

// Makes a name fit for a PGN tag value: quotes and backslashes are escaped, since a bare quote
// would end the value early. A name that is empty, or holds nothing but control characters,
// becomes "?".
std::string Quoted(const std::string& value, const std::string& unknown = "?") {
    std::string out;
    for (const char ch : value) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f) continue;  // a tag value stays on its line
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out.empty() ? unknown : out;
}

std::string PgnDate(const std::string& time) {
    // Stored as "{month}-{day}  {hour}:{minute}" without a year.
    int month = 0, day = 0;
    if (std::sscanf(time.c_str(), "%d-%d", &month, &day) == 2 && month >= 1 && month <= 12 &&
        day >= 1 && day <= 31) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "????.%02d.%02d", month, day);
        return buf;
    }
    return "????.??.??";
}

// Keeps the digits of a rating text, so "1,250" gives "1250". A minus sign counts only before the
// first digit, and a negative or digitless rating is written as "-". Cutting to nine digits keeps
// the conversion within range, and the round trip through a number drops leading zeros.
std::string PgnElo(const std::string& text) {
    std::string digits;
    for (const char ch : text)
        if (std::isdigit(static_cast<unsigned char>(ch)) || (ch == '-' && digits.empty()))
            digits += ch;
    if (digits.empty() || digits == "-" || digits[0] == '-') return "-";
    return std::to_string(std::stoll(digits.substr(0, 9)));
}

// An unknown mode gives an empty name, which GameToPgn takes as the cue to leave the mode out of
// the Event tag.
std::string ModeName(GameMode mode) {
    switch (mode) {
        case CLASSIC:
            return "Basic";
        case QUICK:
            return "Quick";
        case BLIZT:
            return "Blitz";
        case UNLIMITED:
            return "Unlimited";
        default:
            return "";
    }
}

// The tag holds the mode's total in seconds, so 600 is written as "600". Without a time table, for
// an unknown mode, or for a total outside 1 to 10000, it is "-".
std::string TimeControl(GameMode mode, const std::optional<MetaData::TimeGame>& times) {
    if (!times) return "-";
    const MetaData::ModeTime* clock = nullptr;
    switch (mode) {
        case CLASSIC:
            clock = &times->basic;
            break;
        case QUICK:
            clock = &times->quick;
            break;
        case BLIZT:
            clock = &times->blitz;
            break;
        case UNLIMITED:
            clock = &times->unlimited;
            break;
        default:
            break;
    }
    // The game shows clocks above 10000 s as unlimited.
    if (!clock || clock->total <= 0 || clock->total > 10000) return "-";
    return std::to_string(clock->total);
}

// The stored result is from the player's side while PGN counts White first, so a loss (-1) with
// the black pieces is "1-0". A value outside -1 to 1 gives "*", the PGN token for a game without a
// known result.
std::string ResultToken(const UserData::HistoryMatch& game) {
    const bool playerWhite = game.myColor == 1;
    switch (game.result) {
        case 1:
            return playerWhite ? "1-0" : "0-1";
        case -1:
            return playerWhite ? "0-1" : "1-0";
        case 0:
            return "1/2-1/2";
        default:
            return "*";
    }
}

// Names a move by its squares, such as "e2-e4", for error messages. SAN is no use here because the
// move may not be legal in its position.
std::string MoveName(const UserData::HistoryChessMove& m) {
    const int from = SquareOf(m.source), to = SquareOf(m.target);
    if (from < 0 || to < 0) return "an unreadable move";
    return TextIO::SquareToString(from) + "-" + TextIO::SquareToString(to);
}

struct Replayed {
    std::vector<std::string> san;
    bool gameOver = false;  // no legal move is left: mate or stalemate
    std::string error;
};

// Plays the stored moves in order, matching each against the legal moves of the current position.
// It stops at the first that does not fit, with `error` set; `san` then holds just the moves
// before it, and `gameOver` is not worked out.
Replayed Replay(const UserData::HistoryMatch& game) {
    Replayed out;
    auto start = TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
    Position pos = *start;
    const auto& boards = game.historyBoards;
    // Entry i holds both the move and the board after it, so entry 0 is the starting board and has
    // no move to play. A record with a single board replays to an empty move list.
    for (std::size_t i = 1; i < boards.size(); ++i) {
        const auto& stored = boards[i].curentMove;
        const std::string where = "move " + std::to_string(i) + " (" + MoveName(stored) + ")";
        const int from = SquareOf(stored.source), to = SquareOf(stored.target);
        std::vector<Stockfish_Move> legal = MoveGen::LegalMoves(pos);
        std::vector<Stockfish_Move> candidates;
        // One pair of squares normally matches one legal move. A promotion matches several, one
        // for each piece the pawn can become, and the steps below pick among them.
        for (const auto& m : legal)
            if (m.from == from && m.to == to) candidates.push_back(m);
        if (candidates.empty()) {
            out.error = where + " is not a legal move in its position";
            return out;
        }
        // The stored board after the move settles a promotion the move itself does not name.
        const auto expected = PlacementOfBoardText(boards[i].fen);
        std::optional<Stockfish_Move> chosen;
        if (expected) {
            for (const auto& m : candidates) {
                // Each candidate is tried on a copy so `pos` stays at the position before the
                // move, which the next candidate and PgnSan both need.
                Position next = pos;
                next.MakeMove(m);
                if (Placement(next) == *expected) {
                    chosen = m;
                    break;
                }
            }
            if (!chosen) {
                out.error = where + " does not lead to the position stored after it";
                return out;
            }
        } else {
            // Without a readable board the stored code decides. Code 3 for White picks the knight;
            // a code naming no piece picks the queen, and an ordinary move keeps the single
            // candidate set from the front of the list.
            const int wanted = PromotionPiece(stored.promotion, pos.GetWhiteMove());
            chosen = candidates.front();
            for (const auto& m : candidates)
                if (m.promoteTo == wanted ||
                    (wanted == 0 && (m.promoteTo == Piece::WQUEEN || m.promoteTo == Piece::BQUEEN)))
                    chosen = m;
        }
        // The SAN has to be made before the move is played, since it is read from the position the
        // move starts in.
        out.san.push_back(PgnSan(pos, *chosen, legal));
        pos.MakeMove(*chosen);
    }
    out.gameOver = MoveGen::LegalMoves(pos).empty();
    return out;
}

}  // namespace

// Reads eight rows split by "/" or line breaks, ignoring all from the first "_" on. Runs of blanks
// become digits, so "  P     " turns into "2P5". A wrong row count, a row that is not eight
// characters long or an unknown letter gives nullopt, which sends Replay to the stored promotion
// code instead.
std::optional<std::string> PlacementOfBoardText(const std::string& boardText) {
    std::string text = boardText.substr(0, boardText.find('_'));
    std::replace(text.begin(), text.end(), '/', '\n');
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() != 8) return std::nullopt;
    std::string placement;
    for (std::size_t r = 0; r < 8; ++r) {
        if (lines[r].size() != 8) return std::nullopt;
        int empty = 0;
        for (const char ch : lines[r]) {
            if (ch == ' ') {
                ++empty;
                continue;
            }
            if (std::string_view("PNBRQKpnbrqk").find(ch) == std::string_view::npos)
                return std::nullopt;
            if (empty) placement += std::to_string(empty);
            empty = 0;
            placement += ch;
        }
        // Blanks at the end of a row have no piece after them to trigger the count, so they are
        // written here; an empty row becomes "8".
        if (empty) placement += std::to_string(empty);
        if (r < 7) placement += '/';
    }
    return placement;
}

Result GameToPgn(const UserData::HistoryMatch& game,
                 const std::optional<MetaData::TimeGame>& times) {
    Result result;
    if (game.historyBoards.empty()) {
        result.error = "The game of " + game.time + " has no stored positions";
        result.failedGame = game.time;
        result.failedDetail = "it has no stored positions";
        return result;
    }
    // The replay runs before any text is built, so a game that fails leaves `text` empty.
    const Replayed replay = Replay(game);
    if (!replay.error.empty()) {
        result.error = "The game of " + game.time + " cannot be exported: " + replay.error + ".";
        result.failedGame = game.time;
        result.failedDetail = replay.error;
        return result;
    }
    const bool playerWhite = game.myColor == 1;
    const std::string player = Quoted(game.strNamePlayer), computer = Quoted(game.strNameCom);
    const std::string token = ResultToken(game);
    std::ostringstream pgn;
    // Writes the value as given, so free text such as player names has to pass through Quoted
    // first.
    const auto tag = [&pgn](const char* name, const std::string& value) {
        pgn << '[' << name << " \"" << value << "\"]\n";
    };
    const std::string mode = ModeName(game.gameMode);
    tag("Event", mode.empty() ? "Pawnwick game" : "Pawnwick " + mode + " game");
    tag("Site", "Pawnwick");
    tag("Date", PgnDate(game.time));
    tag("Round", "-");
    tag("White", playerWhite ? player : computer);
    tag("Black", playerWhite ? computer : player);
    tag("Result", token);
    const std::string playerElo = PgnElo(game.strEloPlayer), comElo = PgnElo(game.strEloCom);
    tag("WhiteElo", playerWhite ? playerElo : comElo);
    tag("BlackElo", playerWhite ? comElo : playerElo);
    tag("TimeControl", TimeControl(game.gameMode, times));
    if (replay.gameOver) tag("Termination", "normal");
    pgn << '\n';

    std::string line;
    // Adds one word to the movetext, starting a new line when the space and the word would take
    // the current one past 79 characters. Words are never split.
    const auto put = [&](const std::string& word) {
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            pgn << line << '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    };
    // A move number stays on the line of its move.
    for (std::size_t i = 0; i < replay.san.size(); ++i)
        put(i % 2 == 0 ? std::to_string(i / 2 + 1) + ". " + replay.san[i] : replay.san[i]);
    // PGN ends the movetext with the same token as the Result tag. The blank line after it sets
    // this game apart from the next, which lets GamesToPgn simply append texts.
    put(token);
    pgn << line << "\n\n";
    result.ok = true;
    result.text = pgn.str();
    result.plies = static_cast<int>(replay.san.size());
    result.games = 1;
    return result;
}

Result GamesToPgn(const std::vector<const UserData::HistoryMatch*>& games,
                  const std::optional<MetaData::TimeGame>& times) {
    Result all;
    for (const auto* game : games) {
        // Null entries are skipped without counting, so a list of nothing but nulls ends in the
        // same error as an empty one.
        if (!game) continue;
        Result one = GameToPgn(*game, times);
        if (!one.ok) {
            all.error = one.error;
            all.failedGame = one.failedGame;
            all.failedDetail = one.failedDetail;
            // Games already converted are dropped, so a failed export never hands over part of the
            // collection.
            all.text.clear();
            return all;
        }
        all.text += one.text;
        all.plies += one.plies;
        ++all.games;
    }
    if (all.games == 0) {
        all.error = "There are no stored games to export.";
        return all;
    }
    all.ok = true;
    return all;
}

// The pointers refer into `history`, so they hold only while it lives and its lists are not
// changed.
std::vector<const UserData::HistoryMatch*> AllGames(const UserData::History& history) {
    std::vector<const UserData::HistoryMatch*> out;
    for (const auto* list : {&history.unlimited, &history.basic, &history.quick, &history.blitz})
        for (const auto& game : *list) out.push_back(&game);
    return out;
}

std::string WriteFile(const std::string& path, const std::string& text, std::string* reason) {
    const QString name = QString::fromStdString(path);
    const auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return name.isEmpty() ? "No file was chosen." : "Cannot write " + path + ": " + why;
    };
    if (name.isEmpty()) return fail("no file was chosen");
    // The text goes to a temporary file that replaces the target only at commit(). Each failure
    // returns before a successful commit, so an existing file keeps its contents.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString().toStdString());
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(file.errorString().toStdString());
    }
    if (!file.commit()) return fail(file.errorString().toStdString());
    return {};
}

std::string DefaultFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return folder.toStdString();
}

// Lowercases letters and turns each run of other characters into one dash, as spaces and colons do
// not suit file names. A Blitz game stored at "3-7  14:05" gets a name ending in
// "-blitz-3-7-14-05.pgn".
std::string SuggestedFileName(const UserData::HistoryMatch& game) {
    std::string name = "pawnwick-" + ModeName(game.gameMode) + "-" + game.time;
    std::string out;
    for (const char ch : name) {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-') {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out + ".pgn";
}

}  // namespace PgnExport
