// Stored games as PGN: the moves are played again from the start position on the engine-side
// model, so the movetext is standard SAN whatever the stored record spells. A record whose moves
// do not replay gives a message naming the move and no text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/MetaData.h"
#include "data/UserData.h"

namespace PgnExport {

struct Result {
    bool ok = false;
    std::string text;   // the PGN when ok
    std::string error;  // what went wrong otherwise
    std::string failedGame;  // the time of the stored game that could not be written, if any
    std::string failedDetail;  // which move of it, in the words of `error`
    int plies = 0;      // half-moves written (all games)
    int games = 0;
};

// One game. `times` gives the TimeControl tag of the game's mode; none writes "-".
Result GameToPgn(const UserData::HistoryMatch& game,
                 const std::optional<MetaData::TimeGame>& times = std::nullopt);

// Several games in one text, in the order given; the first that does not replay fails it all.
Result GamesToPgn(const std::vector<const UserData::HistoryMatch*>& games,
                  const std::optional<MetaData::TimeGame>& times = std::nullopt);

// Every stored game: Unlimited, Basic, Quick, Blitz (the tabs' order), newest first in each.
std::vector<const UserData::HistoryMatch*> AllGames(const UserData::History& history);

// Writes through a temporary file renamed into place, so a failed write leaves any earlier file
// whole. Returns an empty string on success, else the message; `reason` gets the system's
// reason alone.
std::string WriteFile(const std::string& path, const std::string& text,
                      std::string* reason = nullptr);

// Folder the file dialog opens in, and a file name for a game.
std::string DefaultFolder();
std::string SuggestedFileName(const UserData::HistoryMatch& game);

// Board-text placement (eight lines of eight letters) as the first field of a FEN.
std::optional<std::string> PlacementOfBoardText(const std::string& boardText);

}  // namespace PgnExport
