// Fuzzes ReadFEN, GetSquare, UCIstringToMove and StringToMove. The first input byte picks the
// entry point (and, for StringToMove, the position); the rest is the text. Any result outside
// the documented ones aborts. Build and run: see CMakeLists.txt in this folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/logic/MoveGen.h"
#include "engine/logic/TextIO.h"

using ChessLogic::ChessParseError;
using ChessLogic::MoveGen;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;

namespace {

// The text is not zero-terminated, so its length goes in as the precision; printing still stops
// early at a zero byte inside the text. The abort is what makes the fuzzer keep the input.
[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// Three outcomes are accepted: a ChessParseError with one of the messages below, an empty result,
// or a position that passes every check. An exception of another type is not caught and so counts
// as a crash.
void FuzzReadFen(std::string_view text) {
    std::optional<Position> pos;
    try {
        pos = TextIO::ReadFEN(text);
    } catch (const ChessParseError& e) {
        const std::string_view what = e.what();
        if (what != "Too many rows" && what != "Too many columns" &&
            what != "Error pawn on first last rank")
            Fail("unexpected placement error", text);
        return;
    }
    if (!pos) return;
    if (pos->ZobristHash() != pos->ComputeZobristHash()) Fail("hash out of step", text);
    // The round trip is compared with the FEN written from the position, not with the input, which
    // may spell the same position differently.
    const std::string fen = TextIO::ToFEN(*pos);
    const auto again = TextIO::ReadFEN(fen);
    if (!again || !again->Equals(*pos) || TextIO::ToFEN(*again) != fen)
        Fail("FEN does not read back", text);
    // Exercise generation and notation on whatever plausible position came out.
    for (const Stockfish_Move& m : MoveGen::LegalMoves(*pos)) {
        // This also catches ambiguous notation: if two legal moves shared one text, at least one
        // of them could not read back as itself.
        const std::string san = TextIO::MoveToString(*pos, m, false);
        if (TextIO::StringToMove(*pos, san) != m) Fail("SAN does not read back", text);
    }
}

// GetSquare may return -1 for no square or 0 to 63. Only the first two characters have to match
// the square's name, so longer text may follow it.
void FuzzSquareAndUci(std::string_view text) {
    const int sq = TextIO::GetSquare(text);
    if (sq < -1 || sq > 63) Fail("square out of range", text);
    if (sq >= 0 && TextIO::SquareToString(sq) != text.substr(0, 2)) Fail("square name", text);
    const auto m = TextIO::UCIstringToMove(text);
    if (m) {
        std::string expected(text);
        // A four-character move followed by one space is accepted, and the writer does not give
        // that space back: "e2e4 " has to return as "e2e4".
        if (expected.size() == 5 && expected[4] == ' ') expected.pop_back();
        if (TextIO::MoveToUCIString(*m) != expected) Fail("UCI text does not write back", text);
    }
}

void FuzzStringToMove(unsigned selector, std::string_view text) {
    // The positions cover castling, en passant, promotion and shared targets. In the fifth, queens
    // on a1, c1 and a3 all reach b2, so the one on a1 needs both its file and rank in the
    // notation.
    static const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1",
        "r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq - 0 1",
    };
    const Position pos = *TextIO::ReadFEN(fens[selector % std::size(fens)]);
    const auto moves = MoveGen::LegalMoves(pos);
    const auto m = TextIO::StringToMove(pos, text, &moves);
    if (!m) return;
    // The null move is not in the legal list, so it is settled before the search below; only "--"
    // may produce it.
    if (m->IsNull()) {
        if (text != "--") Fail("null move from other text", text);
        return;
    }
    bool legal = false;
    for (const Stockfish_Move& candidate : moves) legal = legal || candidate == *m;
    if (!legal) Fail("illegal move returned", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte to read.
    if (size == 0) return 0;
    const unsigned selector = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The remainder picks the entry point and the quotient the position: byte 14 gives remainder 2
    // and quotient 4, so StringToMove runs on the fifth position.
    switch (selector % 3) {
        case 0:
            FuzzReadFen(text);
            break;
        case 1:
            FuzzSquareAndUci(text);
            break;
        default:
            FuzzStringToMove(selector / 3, text);
            break;
    }
    return 0;
}
