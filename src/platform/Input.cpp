/*
 * Collects key presses under a mutex and shows each for one frame: BeginFrame swaps the pending
 * set in and discards the previous frame's.
 */
#include "platform/Input.h"

namespace Platform {

void Input::PressKey(Key key) {
    std::lock_guard lock(mutex_);
    pending_.insert(key);
}

bool Input::GetKeyDown(Key key) const {
    std::lock_guard lock(mutex_);
    return down_.count(key) > 0;
}

void Input::BeginFrame() {
    std::lock_guard lock(mutex_);
    down_.swap(pending_);
    pending_.clear();
}

void Input::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    down_.clear();
}

}  // namespace Platform
