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
Bitboard Between[64][64];
Bitboard Line[64][64];
int Distance[64][64];

namespace {

Bitboard rookTable[0x19000];
Bitboard bishopTable[0x1480];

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

// Deterministic generator so the magic search gives the same tables every run.
struct Rng {
    uint64_t s;
    uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    uint64_t sparse() { return next() & next() & next(); }
};

void initMagics(Magic* magics, Bitboard* table, const int (*dirs)[2]) {
    Rng rng{0x9E3779B97F4A7C15ULL};
    std::vector<Bitboard> occupancy(4096), reference(4096);
    std::vector<int> epoch(4096, 0);
    int stamp = 0;
    Bitboard* next = table;
    for (int sq = 0; sq < 64; ++sq) {
        Bitboard edges = ((RANK_1 | RANK_8) & ~(RANK_1 << (8 * rankOf(sq)))) |
                         ((FILE_A | FILE_H) & ~(FILE_A << fileOf(sq)));
        Magic& m = magics[sq];
        m.mask = slidingAttack(sq, 0, dirs) & ~edges;
        int bits = popcount(m.mask);
        m.shift = 64 - bits;
        m.attacks = next;
        int size = 0;
        Bitboard b = 0;
        do {  // every subset of the mask (carry-rippler)
            occupancy[size] = b;
            reference[size] = slidingAttack(sq, b, dirs);
            ++size;
            b = (b - m.mask) & m.mask;
        } while (b);
        for (;;) {
            m.magic = rng.sparse();
            if (popcount((m.magic * m.mask) >> 56) < 6) continue;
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
    initMagics(RookMagics, rookTable, ROOK_DIRS);
    initMagics(BishopMagics, bishopTable, BISHOP_DIRS);
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            Distance[a][b] =
                std::max(std::abs(fileOf(a) - fileOf(b)), std::abs(rankOf(a) - rankOf(b)));
            Between[a][b] = Line[a][b] = 0;
            if (a == b) continue;
            if (bishopAttacks(a, 0) & bit(b)) {
                Between[a][b] = bishopAttacks(a, bit(b)) & bishopAttacks(b, bit(a));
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
    std::call_once(once, initAll);
}

std::string squareName(int sq) {
    return std::string{char('a' + fileOf(sq)), char('1' + rankOf(sq))};
}

std::string moveToUci(Move m) {
    if (m == MOVE_NONE) return "0000";
    std::string s = squareName(moveFrom(m)) + squareName(moveTo(m));
    if (moveKind(m) == PROMOTION) s += "nbrq"[movePromo(m) - KNIGHT];
    return s;
}

}  // namespace Opponent
