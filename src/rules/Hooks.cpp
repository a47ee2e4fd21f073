/*
 * Keeps one sound callback and one turn query in function-local statics, which are built on first
 * use, so a setter may run at any point; setting again replaces the earlier one.
 */
#include "rules/Hooks.h"

#include <utility>

namespace TarnChess {

namespace {
std::function<void(std::string_view)>& SoundHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}
std::function<bool()>& TurnQuery() {
    static std::function<bool()> query;
    return query;
}
}  // namespace

void SetSoundRequestHook(std::function<void(std::string_view)> hook) {
    SoundHook() = std::move(hook);
}

void RequestSound(std::string_view name) {
    if (SoundHook()) SoundHook()(name);
}

void SetPlayerTurnQuery(std::function<bool()> query) {
    TurnQuery() = std::move(query);
}

bool QueryPlayerTurn() {
    // Without a query the answer is false.
    return TurnQuery() ? TurnQuery()() : false;
}

}  // namespace TarnChess
