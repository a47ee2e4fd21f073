/*
 * Keeps the captured-piece counts of both sides and the short flights of captured pieces. Each
 * count exists as a number for adding and as a text for display and saving. A saved game carries
 * the texts, and restoring derives the numbers from them again.
 */
#include "match/PlayerPanels.h"

#include <algorithm>
#include <stdexcept>

// The number is raised first and the text made from it, so a knight count of 1 becomes 2 and "2"
// together.
void CapturePieceManager::capturePiece(PieceType type) {
    switch (type) {
        case BISHOP:
            txtBishop = std::to_string(++iBishop);
            break;
        case KNIGHT:
            txtKnight = std::to_string(++iKnight);
            break;
        case ROCK:
            txtRock = std::to_string(++iRock);
            break;
        case QUEEN:
            txtQueen = std::to_string(++iQueen);
            break;
        default:
            // Any type without its own case, the king included, counts as a pawn.
            txtPawn = std::to_string(++iPawn);
            break;
    }
}

void CapturePieceManager::ApplyHistory(const std::string& sBishop, const std::string& sKnight,
                                       const std::string& sPawn, const std::string& sQueen,
                                       const std::string& sRock) {
    auto parse = [](const std::string& s) {
        // stoi throws on empty, non-numeric or too large text; such a count restarts at 0, while
        // the text is kept as saved.
        try {
            return std::stoi(s);
        } catch (const std::exception&) {
            return 0;
        }
    };
    txtBishop = sBishop;
    txtKnight = sKnight;
    txtPawn = sPawn;
    txtQueen = sQueen;
    txtRock = sRock;
    iBishop = parse(sBishop);
    iKnight = parse(sKnight);
    iPawn = parse(sPawn);
    iQueen = parse(sQueen);
    iRock = parse(sRock);
}

void CaptureFlights::Launch(bool toComputerPanel, PieceType type, PieceColor color, int fromCell) {
    CaptureFlight flight;
    // Ids rise with each launch, so two flights from the same cell stay distinct.
    flight.id = nextId++;
    flight.toComputerPanel = toComputerPanel;
    flight.type = type;
    flight.color = color;
    flight.fromCell = fromCell;
    flights.push_back(flight);
}

void CaptureFlights::Advance(double dt) {
    for (auto& f : flights) f.elapsed += dt;
    // Runs after the time is added, so a flight reaching its full duration goes in that same step.
    std::erase_if(flights,
                  [](const CaptureFlight& f) { return f.elapsed >= CaptureFlight::kDuration; });
}

void StoreCaptureCounters(const CapturePieceManager& p1, const CapturePieceManager& p2,
                          UserData::HistoryBoard& hb) {
    hb.iPawnPlayer1 = p1.txtPawn;
    hb.iKnightPlayer1 = p1.txtKnight;
    hb.iBishopPlayer1 = p1.txtBishop;
    hb.iRockPlayer1 = p1.txtRock;
    hb.iQueenPlayer1 = p1.txtQueen;
    hb.iPawnPlayer2 = p2.txtPawn;
    hb.iKnightPlayer2 = p2.txtKnight;
    hb.iBishopPlayer2 = p2.txtBishop;
    hb.iRockPlayer2 = p2.txtRock;
    hb.iQueenPlayer2 = p2.txtQueen;
}

void RestoreCaptureCounters(const UserData::HistoryBoard& hb, CapturePieceManager& p1,
                            CapturePieceManager& p2) {
    // All five arguments are strings, so a swapped pair would still compile; the order is bishop,
    // knight, pawn, queen, rock.
    p1.ApplyHistory(hb.iBishopPlayer1, hb.iKnightPlayer1, hb.iPawnPlayer1, hb.iQueenPlayer1,
                    hb.iRockPlayer1);
    p2.ApplyHistory(hb.iBishopPlayer2, hb.iKnightPlayer2, hb.iPawnPlayer2, hb.iQueenPlayer2,
                    hb.iRockPlayer2);
}
