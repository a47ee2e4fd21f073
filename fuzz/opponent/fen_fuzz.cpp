// Any text given to the FEN reader either fails cleanly, or gives a position that plays:
// its FEN reads back to the same position, and moves can be generated, made and unmade.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Position.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Opponent;
    std::string text(reinterpret_cast<const char*>(data), size);
    Position pos;
    std::string error;
    if (!pos.setFen(text, &error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::string fen = pos.fen();
    Position again;
    if (!again.setFen(fen) || again.fen() != fen || again.key() != pos.key()) std::abort();
    Key key = pos.key();
    perft(pos, 2, false);
    if (pos.key() != key || pos.fen() != fen) std::abort();
    evaluate(pos);
    for (Move m : [&] {
             MoveList l;
             generateLegal(pos, l);
             return l;
         }()) {
        pos.seeGE(m, 0);
    }
    return 0;
}
