// Delayed actions of an object that the frame loop does not own (the match, the board
// controller): its owner advances them by the frame time. Destroying the owner drops every
// pending action. Scene objects use their routines (SceneObject::Invoke) instead.
#pragma once

#include <functional>
#include <vector>

namespace Platform {

class DelayedActions {
public:
    using Action = std::function<void()>;

    // Runs `action` once `seconds` of frame time have passed (0: on the next Advance).
    void After(double seconds, Action action) { pending.push_back({seconds, std::move(action)}); }
    // Runs `action` at the end of the current frame.
    void EndOfFrame(Action action) { endOfFrame.push_back(std::move(action)); }

    // Takes `dt` off every pending action and returns, in the order they were added, those now
    // due, for the owner to run when it suits it.
    std::vector<Action> TakeDue(double dt) {
        std::vector<Action> due;
        for (auto it = pending.begin(); it != pending.end();) {
            it->remaining -= dt;
            if (it->remaining <= 1e-9) {
                due.push_back(std::move(it->action));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        return due;
    }
    // Takes `dt` off and runs what is due.
    void Advance(double dt) {
        for (auto& action : TakeDue(dt)) action();
    }
    void RunEndOfFrame() {
        auto actions = std::move(endOfFrame);
        endOfFrame.clear();
        for (auto& a : actions) a();
    }
    void Clear() {
        pending.clear();
        endOfFrame.clear();
    }
    bool Empty() const { return pending.empty() && endOfFrame.empty(); }

private:
    struct Entry {
        double remaining;
        Action action;
    };
    std::vector<Entry> pending;
    std::vector<Action> endOfFrame;
};

}  // namespace Platform
