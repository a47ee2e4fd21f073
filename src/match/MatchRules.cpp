/*
 * Computes the figures and texts around a game against the computer from plain arguments, keeping
 * no state between calls. The gold draw advances the caller's generator, so its result depends on
 * earlier draws from it. The rating-to-level lookup is passed on to Configs, and the two square
 * conversions undo each other for indices 0 to 63.
 */
#include "match/MatchRules.h"

#include "data/Configs.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace MatchRules {

std::string_view LevelName(int level) {
    // Level 0 gives "Basic" and level 15 gives "King", so the index stays inside the table.
    return kLevelNames[static_cast<std::size_t>(std::clamp(level, 1, 12) - 1)];
}

std::int32_t GetEloEndGame(std::int32_t eloPlayer, std::int32_t eloComp, float factor) {
    // A computer below 0 (the default strength of a game opened without the level screen)
    // counts as 0, so a win never costs rating.
    eloComp = std::max(eloComp, 0);
    float k = 10.0f;
    if (eloPlayer < 1600) {
        k = 25.0f;
    } else if (eloPlayer <= 2000) {
        k = 20.0f;
    } else if (eloPlayer < 2400) {
        k = 15.0f;
    }
    const float sum = static_cast<float>(eloPlayer) + static_cast<float>(eloComp);
    const float expected = sum == 0.0f ? 0.5f : static_cast<float>(eloPlayer) / sum;
    // With both ratings at 1500, expected is 0.5 and k is 25, so factor 1 gives 12.5, which rounds
    // to 12.
    const float change = k * (factor - expected);
    // nearbyint uses the default rounding mode: halves go to the even neighbour.
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(change)));
}

std::int32_t GetGoldEndGame(std::int32_t levelCOMP, std::mt19937& rng) {
    std::uniform_int_distribution<std::int32_t> base(25, 49);
    // Both bounds of the draw are inclusive, so level 3 pays 85 to 109.
    return base(rng) + 20 * levelCOMP;
}

std::int32_t GetLevelPlayerByElo(std::int32_t elo) {
    return Configs::GetLevelPlayerByElo(elo);
}

std::string ConvertNumToTime(double seconds) {
    // Exactly 10000 still prints as a time, 2:46:40.
    if (seconds > 10000.0) return "unlimited";
    const long total = static_cast<long>(std::max(0.0, seconds));
    const long hours = total / 3600;
    const long minutes = (total % 3600) / 60;
    const long secs = total % 60;
    const std::string secText = (secs < 10 ? "0" : "") + std::to_string(secs);
    if (hours == 0) return std::to_string(minutes) + ":" + secText;
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + secText;
}

std::string FormatMatchTime(double epochMilliseconds) {
    const std::time_t t = static_cast<std::time_t>(epochMilliseconds / 1000.0);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return std::to_string(utc.tm_mon + 1) + "-" + std::to_string(utc.tm_mday) + "  " +
           std::to_string(utc.tm_hour) + ":" + std::to_string(utc.tm_min);
}

int EnginePromotionCode(int type, PieceColor color) {
    int code = 0;
    switch (type) {
        case QUEEN:
            code = 2;
            break;
        case ROCK:
            code = 3;
            break;
        case BISHOP:
            code = 4;
            break;
        case KNIGHT:
            code = 5;
            break;
        default:
            return 0;
    }
    // Black codes sit six above the white ones: a knight is 5 for white and 11 for black.
    return color == BLACK ? code + 6 : code;
}

int BoardIndexOfSquare(std::string_view name) {
    if (name.size() < 2) return -1;
    // Setting this ASCII bit lowers a capital letter, so "E4" and "e4" both give 4 + 8 * 3 = 28.
    const char file = static_cast<char>(name[0] | 0x20);
    const char rank = name[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
    return (file - 'a') + 8 * (rank - '1');
}

std::string SquareOfBoardIndex(int index) {
    std::string s;
    // The index must be 0 to 63, as it is not checked; 28 gives column 4 and row 3, "e4".
    s += static_cast<char>('a' + index % 8);
    s += static_cast<char>('1' + index / 8);
    return s;
}

}  // namespace MatchRules
