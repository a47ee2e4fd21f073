// Any bytes given to the net reader are either refused with a reason, or give a net that
// evaluates positions without overflow or out-of-bounds reads. The input is laid over a valid
// 32-neuron file (version 1, or version 2 with 8 output buckets when the input's version field
// says 2) so the fuzzer reaches the weights as well as the header checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "opponent/MoveGen.h"
#include "opponent/Nnue.h"
#include "opponent/Position.h"

namespace {

std::vector<uint8_t> validFile(uint32_t version) {
    using namespace Opponent::Nnue;
    const int buckets = version == 1 ? 1 : 8;
    std::vector<uint8_t> bytes(fileSize(version, 32, buckets), 0);
    std::vector<int32_t> header = {int32_t(version), INPUTS, 32};
    if (version == 2) header.push_back(buckets);
    for (int32_t v : {QA, QB, SCALE}) header.push_back(v);
    std::memcpy(bytes.data(), "PWNN", 4);
    std::memcpy(bytes.data() + 4, header.data(), header.size() * sizeof(int32_t));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Opponent;
    static const std::vector<uint8_t> v1 = validFile(1), v2 = validFile(2);
    std::vector<uint8_t> bytes = size > 4 && data[4] == 2 ? v2 : v1;
    if (size > bytes.size()) bytes.resize(size);
    std::memcpy(bytes.data(), data, size);
    std::string error;
    auto net = Nnue::parse(bytes.data(), bytes.size(), &error);
    if (!net) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    Position pos;
    for (const char* fen : {Position::startFen(),
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        pos.setFen(fen);
        int e = Nnue::evaluate(*net, pos);
        if (e < -1000000 || e > 1000000) std::abort();
    }
    return 0;
}
