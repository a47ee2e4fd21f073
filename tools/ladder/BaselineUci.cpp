/*
 * Plays chess over UCI with an interchangeable move choice. The dialogue loop owns the position
 * and one random stream; "position" rebuilds the former through setPosition, which checks listed
 * moves with legalMoveFromUci, and "go" hands both to the chooser. greedyChoice and
 * captureFirstChoice fit that signature: one plays each move on a copy and counts material, the
 * other looks only at the captured piece. Both gather the best-scored moves and draw one from the
 * stream.
 */
#include "tools/ladder/BaselineUci.h"

#include <sstream>

#include "engine/logic/MoveGen.h"
#include "engine/logic/Piece.h"
#include "engine/logic/TextIO.h"

namespace Ladder {

using ChessLogic::MoveGen;
using ChessLogic::Piece;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;

namespace {

// Applies "position startpos|fen F [moves ...]"; a bad FEN leaves the position unchanged and an
// illegal move stops the list there, each reported as an info string.
void setPosition(std::istringstream& words, Position& pos, std::ostream& out) {
    std::string word;
    words >> word;
    // Built apart from pos, which is assigned only at the end, so the early returns need no undo.
    std::optional<Position> next;
    if (word == "startpos") {
        next = TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
        words >> word;
    } else if (word == "fen") {
        std::string fen;
        while (words >> word && word != "moves") fen += (fen.empty() ? "" : " ") + word;
        try {
            next = TextIO::ReadFEN(fen);
        } catch (const ChessLogic::ChessParseError& e) {
            out << "info string bad fen: " << e.what() << std::endl;
            return;
        }
        if (!next) {
            out << "info string bad fen: " << fen << std::endl;
            return;
        }
    } else {
        out << "info string position needs startpos or fen" << std::endl;
        return;
    }
    if (word == "moves") {
        while (words >> word) {
            std::optional<Stockfish_Move> m = legalMoveFromUci(*next, word);
            if (!m) {
                out << "info string illegal move " << word << "; later moves ignored" << std::endl;
                break;
            }
            next->MakeMove(*m);
        }
    }
    // Also reached after an illegal move, so the legal moves before it still count.
    pos = *next;
}

}  // namespace

int runBaselineUci(const std::string& name, const MoveChooser& choose, std::uint64_t seed,
                   std::istream& in, std::ostream& out) {
    std::mt19937_64 rng(seed);
    Position pos = *TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // A UTF-8 byte order mark, possible only at the very start, would otherwise become part of
        // the first command word.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd)) continue;
        if (cmd == "uci") {
            out << "id name " << name << "\nid author the Pawnwick developers\n"
                << "option name Seed type spin default 0 min 0 max 2147483647\nuciok" << std::endl;
        } else if (cmd == "isready") {
            out << "readyok" << std::endl;
        } else if (cmd == "ucinewgame") {
            // Each game continues the stream, so consecutive games differ.
        } else if (cmd == "setoption") {
            std::string word, key, value;
            words >> word;  // "name"
            while (words >> word && word != "value") key += (key.empty() ? "" : " ") + word;
            words >> value;
            // "setoption name Seed value 42" gives key "Seed" and value "42"; lower-casing lets
            // the name match in any case.
            for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (key == "seed") {
                try {
                    // std::stoull throws before the generator is touched, so a bad value leaves
                    // the running stream as it was.
                    rng.seed(std::stoull(value));
                } catch (const std::exception&) {
                    out << "info string Seed needs a number" << std::endl;
                }
            }
        } else if (cmd == "position") {
            setPosition(words, pos, out);
        } else if (cmd == "go") {
            std::vector<Stockfish_Move> legal = MoveGen::LegalMoves(pos);
            // The choosers draw from a non-empty list, so mate and stalemate are answered here
            // with UCI's null move.
            if (legal.empty()) {
                out << "bestmove 0000" << std::endl;
            } else {
                out << "bestmove " << TextIO::MoveToUCIString(choose(pos, legal, rng)) << std::endl;
            }
        } else if (cmd == "stop" || cmd == "ponderhit") {
            // Moves are chosen at once; nothing runs to stop.
        } else if (cmd == "quit") {
            return 0;
        } else {
            out << "info string unknown command " << line << std::endl;
        }
    }
    return 0;
}

std::uint64_t seedFromArgs(int argc, char** argv) {
    // Stopping one short of argc guarantees a value to read; a trailing "--seed" falls through to
    // the system seed.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seed") return std::stoull(argv[i + 1]);
    return std::random_device{}();
}

// Returns the move as MoveGen built it rather than the parsed one. Well-formed text that matches
// no legal move gives none.
std::optional<Stockfish_Move> legalMoveFromUci(const Position& pos, std::string_view uci) {
    std::optional<Stockfish_Move> m = TextIO::UCIstringToMove(uci);
    if (!m) return std::nullopt;
    // Compare as text: the promotion piece's colour code depends on the mover.
    const std::string want = TextIO::MoveToUCIString(*m);
    for (const Stockfish_Move& cand : MoveGen::LegalMoves(pos))
        if (TextIO::MoveToUCIString(cand) == want) return cand;
    return std::nullopt;
}

// Needs the position before the move, since it reads the piece on the target square. Black codes
// lie 6 above the white ones: a black queen is 8, maps to 2 and counts 9.
int capturedValue(const Position& pos, const Stockfish_Move& move) {
    static constexpr int VALUE[] = {0, 0, 9, 5, 3, 3, 1};  // by white code: king .. pawn
    int victim = pos.GetPiece(move.to);
    if (victim == Piece::EMPTY) return TextIO::IsCapture(pos, move) ? 1 : 0;  // en passant
    return VALUE[Piece::IsWhite(victim) ? victim : victim - 6];
}

namespace {

int pieceValue(int piece) {
    static constexpr int VALUE[] = {0, 0, 9, 5, 3, 3, 1};  // by white code: king .. pawn
    if (piece == Piece::EMPTY) return 0;
    return VALUE[Piece::IsWhite(piece) ? piece : piece - 6];
}

// The mover's material minus the other side's, in pawns.
int materialLead(const Position& pos, bool white) {
    int lead = 0;
    for (int sq = 0; sq < 64; ++sq) {
        int p = pos.GetPiece(sq);
        if (p != Piece::EMPTY) lead += Piece::IsWhite(p) == white ? pieceValue(p) : -pieceValue(p);
    }
    return lead;
}

}  // namespace

int greedyValue(const Position& pos, const Stockfish_Move& move) {
    // Remember the mover now, because MakeMove passes the turn to the other side.
    bool white = pos.GetWhiteMove();
    Position after = pos;
    after.MakeMove(move);
    // No reply left means mate or stalemate, and the check tells them apart. Material cannot reach
    // GREEDY_MATE: even 64 queens would count only 576.
    if (MoveGen::LegalMoves(after).empty()) return MoveGen::InCheck(after) ? GREEDY_MATE : 0;
    return materialLead(after, white);
}

Stockfish_Move greedyChoice(const Position& pos, const std::vector<Stockfish_Move>& legal,
                            std::mt19937_64& rng) {
    int best = 0;
    std::vector<Stockfish_Move> pick;
    for (const Stockfish_Move& m : legal) {
        int v = greedyValue(pos, m);
        // Leads can be negative, so the first move is accepted whatever its value; otherwise pick
        // could stay empty and size() - 1 would wrap around. Values -3, -1, -1 leave the last two
        // moves in pick.
        if (pick.empty() || v > best) {
            best = v;
            pick.clear();
        }
        if (v == best) pick.push_back(m);
    }
    return pick[std::uniform_int_distribution<size_t>(0, pick.size() - 1)(rng)];
}

Stockfish_Move captureFirstChoice(const Position& pos, const std::vector<Stockfish_Move>& legal,
                                  std::mt19937_64& rng) {
    int best = 0;
    std::vector<Stockfish_Move> pick;
    for (const Stockfish_Move& m : legal) {
        int v = capturedValue(pos, m);
        // Values here are at least 0, so quiet moves collect at best = 0 until a capture clears
        // them. Values 0, 1, 0, 9, 9 leave the two nines.
        if (v > best) {
            best = v;
            pick.clear();
        }
        if (v == best) pick.push_back(m);
    }
    return pick[std::uniform_int_distribution<size_t>(0, pick.size() - 1)(rng)];
}

}  // namespace Ladder
