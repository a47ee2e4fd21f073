// Connections from the rules model to layers built above it (audio, board controller).
#pragma once

#include <functional>
#include <string_view>

namespace TarnChess {

// Receives the names of sounds the rules model asks for ("sfx_move" on every ChessBoard::Move).
void SetSoundRequestHook(std::function<void(std::string_view)> hook);
void RequestSound(std::string_view name);

// Tells whether it is the player's turn; copied into the isMyTurn flag of generated moves.
void SetPlayerTurnQuery(std::function<bool()> query);
bool QueryPlayerTurn();

}  // namespace TarnChess
