/*
 * Fills the attack and geometry tables once, and turns squares and moves into UCI text. Step
 * attacks for pawns, knights and kings come from plain offsets; rook and bishop attacks are stored
 * per set of blockers and found by a magic multiplication. The sliding tables must be ready before
 * Between and Line, which are worked out through the sliding lookups. All tables are shared
 * globals that stay zero until initBitboards has run, so it has to come before any use of them.
 */
#include "opponent/Bitboards.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace Opponent {

Bitboard PawnAttacks[2][64];
Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Magic RookMagics[64];
Magic BishopMagics[64];
// Between holds the squares strictly between two aligned squares, and Line the whole board line
// through both, ends included. Both are empty when the squares are equal or not aligned.
Bitboard Between[64][64];
Bitboard Line[64][64];
int Distance[64][64];

namespace {

// Exactly the sum of 2^(mask bits) over all squares. For rooks that is 4 corners of 4096, 24 other
// edge squares of 2048 and 36 inner squares of 1024, or 102400 entries.
Bitboard rookTable[0x19000];
Bitboard bishopTable[0x1480];

// Walks each ray square by square and includes the first occupied square, whichever side holds it,
// so callers must remove their own pieces. Too slow for play; here it supplies the reference
// answers for the tables.
Bitboard slidingAttack(int sq, Bitboard occ, const int (*dirs)[2]) {
    Bitboard result = 0;
    for (int d = 0; d < 4; ++d) {
        int f = fileOf(sq) + dirs[d][0], r = rankOf(sq) + dirs[d][1];
        while (f >= 0 && f < 8 && r >= 0 && r < 8) {
            int s = makeSquare(f, r);
            result |= bit(s);
            if (occ & bit(s)) break;
            f += dirs[d][0];
            r += dirs[d][1];
        }
    }
    return result;
}

constexpr int ROOK_DIRS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BISHOP_DIRS[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Magic multipliers found once by the search below; starting from them makes the set-up
// a single pass per square instead of a random search at every start.
constexpr Bitboard ROOK_MAGICS[64] = {
    0x1080004008801020ULL, 0x0840092002c03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000a001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021d00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000a0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000a00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040a00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xc100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000a0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040a00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04c1002414824001ULL, 0x020020000b001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084c0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};

constexpr Bitboard BISHOP_MAGICS[64] = {
    0x10102002004a1420ULL, 0x8020040400584008ULL, 0x10510800811201c8ULL, 0x5204042080000088ULL,
    0x2204106880000002ULL, 0x1401042004000000ULL, 0x0400880410042004ULL, 0x0028208200a02020ULL,
    0x1500241990010e00ULL, 0x8001200182020a40ULL, 0x40004101030b0000ULL, 0x8002041042000100ULL,
    0x4010011041020038ULL, 0x0000010421044000ULL, 0x1500210808020a00ULL, 0x8000088400880520ULL,
    0x0405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x0018104101400024ULL, 0x0003000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL,
    0x0006e080100c3040ULL, 0x0501044a11041800ULL, 0x9020300008004045ULL, 0x0894080000220040ULL,
    0x1001010083104000ULL, 0x5004030040900080ULL, 0x000400422c012400ULL, 0x0002128698404812ULL,
    0x1010108404900440ULL, 0x0928021182084100ULL, 0x2006080409020024ULL, 0x1010202020180080ULL,
    0xa010008200202200ULL, 0x2098015100019004ULL, 0x0002041440810811ULL, 0x802a02020000b098ULL,
    0x0009015090004060ULL, 0x4000821082081001ULL, 0x0100210040420800ULL, 0x0800004010488a00ULL,
    0x2000081104004040ULL, 0x4c8e029015000082ULL, 0x0420340322224842ULL, 0x1298260043400210ULL,
    0x0000822802400008ULL, 0x00008a0101600000ULL, 0x3040003412080021ULL, 0x3040290220884800ULL,
    0x4a1500401041004aULL, 0x8010200282020781ULL, 0x0020203142209091ULL, 0x0070300600902110ULL,
    0x0040808800b62048ULL, 0x0000810400c44420ULL, 0x00080400440c0441ULL, 0x8340080020840411ULL,
    0x0000000104208200ULL, 0x0000800810d00080ULL, 0x0400530411080200ULL, 0x4040702400932244ULL,
};

// Deterministic generator so the magic search gives the same tables every run.
struct Rng {
    // Must not be zero, since the shifts and xors would then yield zero for ever.
    uint64_t s;
    uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    // Each bit survives three draws with a chance of one in eight, leaving about 8 set bits;
    // sparse multipliers are far more likely to work as magics.
    uint64_t sparse() { return next() & next() & next(); }
};

// Gives each square its own block of the shared table and a multiplier that sends every blocker
// set to a slot holding the right attacks. A known multiplier is checked as strictly as a searched
// one, so a wrong constant costs time, not correctness.
void initMagics(Magic* magics, Bitboard* table, const int (*dirs)[2], const Bitboard* known) {
    Rng rng{0x9E3779B97F4A7C15ULL};
    // 4096 is 2^12, the number of blocker sets for the largest mask, a rook in a corner.
    std::vector<Bitboard> occupancy(4096), reference(4096);
    // Records which attempt last wrote each slot. Slots with an older stamp count as empty, so a
    // failed multiplier needs no clearing of the table.
    std::vector<int> epoch(4096, 0);
    int stamp = 0;
    Bitboard* next = table;
    for (int sq = 0; sq < 64; ++sq) {
        // A blocker on the last square of a ray changes nothing, so edges are left out of the
        // mask, except the edge the piece itself stands on. A rook on a1 keeps a2-a7 and b1-g1, 12
        // squares.
        Bitboard edges = ((RANK_1 | RANK_8) & ~(RANK_1 << (8 * rankOf(sq)))) |
                         ((FILE_A | FILE_H) & ~(FILE_A << fileOf(sq)));
        Magic& m = magics[sq];
        m.mask = slidingAttack(sq, 0, dirs) & ~edges;
        int bits = popcount(m.mask);
        // Leaves just enough top bits of the product for an index: 12 mask bits give a shift of 52
        // and indices 0 to 4095.
        m.shift = 64 - bits;
        m.attacks = next;
        int size = 0;
        Bitboard b = 0;
        do {  // every subset of the mask (carry-rippler)
            occupancy[size] = b;
            reference[size] = slidingAttack(sq, b, dirs);
            ++size;
            // The subtraction carries through the gaps in the mask, so the subsets come in rising
            // order and end at zero. Mask 1010 in binary gives 0000, 0010, 1000, 1010, then 0000
            // again.
            b = (b - m.mask) & m.mask;
        } while (b);
        // Try the known multiplier first; search only if it does not fit this table.
        for (bool first = true;; first = false) {
            m.magic = first ? known[sq] : rng.sparse();
            // Cheap rejection of random candidates that put too few bits in the top byte, where
            // the index is taken from. The known multiplier skips this and goes straight to the
            // full test.
            if (!first && popcount((m.magic * m.mask) >> 56) < 6) continue;
            ++stamp;
            bool ok = true;
            for (int i = 0; i < size && ok; ++i) {
                unsigned idx = m.index(occupancy[i]);
                if (epoch[idx] < stamp) {
                    epoch[idx] = stamp;
                    m.attacks[idx] = reference[i];
                } else if (m.attacks[idx] != reference[i]) {
                    ok = false;
                }
            }
            if (ok) break;
        }
        next += size;
    }
}

void initAll() {
    for (int sq = 0; sq < 64; ++sq) {
        int f = fileOf(sq), r = rankOf(sq);
        // File and rank are tested separately, so a step off the side is dropped instead of
        // wrapping: from h1, one file to the right gives file 8 and adds nothing.
        auto add = [&](Bitboard& target, int df, int dr) {
            int nf = f + df, nr = r + dr;
            if (nf >= 0 && nf < 8 && nr >= 0 && nr < 8) target |= bit(makeSquare(nf, nr));
        };
        PawnAttacks[WHITE][sq] = PawnAttacks[BLACK][sq] = KnightAttacks[sq] = KingAttacks[sq] = 0;
        add(PawnAttacks[WHITE][sq], -1, 1);
        add(PawnAttacks[WHITE][sq], 1, 1);
        add(PawnAttacks[BLACK][sq], -1, -1);
        add(PawnAttacks[BLACK][sq], 1, -1);
        const int kn[8][2] = {{1, 2},  {2, 1},  {-1, 2},  {-2, 1},
                              {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};
        for (auto& d : kn) add(KnightAttacks[sq], d[0], d[1]);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if (df || dr) add(KingAttacks[sq], df, dr);
    }
    initMagics(RookMagics, rookTable, ROOK_DIRS, ROOK_MAGICS);
    initMagics(BishopMagics, bishopTable, BISHOP_DIRS, BISHOP_MAGICS);
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            Distance[a][b] =
                std::max(std::abs(fileOf(a) - fileOf(b)), std::abs(rankOf(a) - rankOf(b)));
            Between[a][b] = Line[a][b] = 0;
            if (a == b) continue;
            if (bishopAttacks(a, 0) & bit(b)) {
                // Each end blocks the other's ray, and neither attacks its own square, so both
                // drop out of the intersection: a1 and d4 leave b2 and c3, and neighbours leave
                // nothing.
                Between[a][b] = bishopAttacks(a, bit(b)) & bishopAttacks(b, bit(a));
                // On an empty board both rays run to the edge, but each lacks its own square,
                // hence the two added bits. a1 and d4 give the full diagonal from a1 to h8.
                Line[a][b] = (bishopAttacks(a, 0) & bishopAttacks(b, 0)) | bit(a) | bit(b);
            } else if (rookAttacks(a, 0) & bit(b)) {
                Between[a][b] = rookAttacks(a, bit(b)) & rookAttacks(b, bit(a));
                Line[a][b] = (rookAttacks(a, 0) & rookAttacks(b, 0)) | bit(a) | bit(b);
            }
        }
    }
}

}  // namespace

void initBitboards() {
    static std::once_flag once;
    // Later calls do nothing, and a thread that arrives during the first call waits until the
    // tables are complete.
    std::call_once(once, initAll);
}

std::string squareName(int sq) {
    return std::string{char('a' + fileOf(sq)), char('1' + rankOf(sq))};
}

// UCI writes the null move as "0000". Castling and en passant get no special text, only their
// stored from and to squares.
std::string moveToUci(Move m) {
    if (m == MOVE_NONE) return "0000";
    std::string s = squareName(moveFrom(m)) + squareName(moveTo(m));
    // The letter index relies on the promotion pieces being numbered in a row from KNIGHT in the
    // order knight, bishop, rook, queen.
    if (moveKind(m) == PROMOTION) s += "nbrq"[movePromo(m) - KNIGHT];
    return s;
}

}  // namespace Opponent
