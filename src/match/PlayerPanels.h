// The two player panels of the game scene: name, rating, avatar, and the counters of the pieces
// each side has taken, with the captured pieces flying from the board to a panel.
#pragma once

#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "data/UserData.h"
#include "rules/PieceTypes.h"

// Counters of the pieces one side has taken.
struct CapturePieceManager {
    int iPawn = 0, iKnight = 0, iBishop = 0, iRock = 0, iQueen = 0;
    std::string txtPawn = "0", txtKnight = "0", txtBishop = "0", txtRock = "0", txtQueen = "0";
    PieceColor color = WHITE;  // colour of the pieces shown (the ones this side takes)
    int style = 0;
    void initPiece(int pieceStyle, PieceColor pieceColor) {
        style = pieceStyle;
        color = pieceColor;
    }
    void capturePiece(PieceType type);
    void ApplyHistory(const std::string& sBishop, const std::string& sKnight,
                      const std::string& sPawn, const std::string& sQueen,
                      const std::string& sRock);
};

// A captured piece flying from the board to a player panel.
struct CaptureFlight {
    int id = 0;
    bool toComputerPanel = false;
    PieceType type = PAWN;
    PieceColor color = WHITE;
    int fromCell = -1;
    double elapsed = 0.0;
    static constexpr double kDuration = 1.5;
};

struct InformationPlayerInGame {
    std::string txtName;
    std::string txtElo;
    std::string imgAvatar;
    bool objChessmanEatenOpen = false;
    double timeHideChessmanEaten = 3.0;
    int eatenOpening = 0;  // which opening of the list the pending close belongs to
    PieceColor ownColor = WHITE;
    CapturePieceManager capturePiece;
    void SetInfoPlayer(const std::string& namePlayer, const std::string& elo) {
        txtName = namePlayer;
        txtElo = elo;
    }
};

// The flights under way; each lands after CaptureFlight::kDuration seconds.
class CaptureFlights {
public:
    void Launch(bool toComputerPanel, PieceType type, PieceColor color, int fromCell);
    void Advance(double dt);
    void Clear() { flights.clear(); }
    const std::vector<CaptureFlight>& All() const { return flights; }

private:
    std::vector<CaptureFlight> flights;
    int nextId = 1;
};

// Both panels' counters into a position record, and back.
void StoreCaptureCounters(const CapturePieceManager& player, const CapturePieceManager& computer,
                          UserData::HistoryBoard& record);
void RestoreCaptureCounters(const UserData::HistoryBoard& record, CapturePieceManager& player,
                            CapturePieceManager& computer);
