// Delayed actions of the match, advanced by the frame loop's frame time. Owned by the match, so
// destroying the match drops every pending action.
#pragma once

#include <functional>
#include <vector>

class MatchTimers {
public:
    // Runs `action` once `seconds` of frame time have passed (0: on the next Advance).
    void After(double seconds, std::function<void()> action) {
        pending.push_back({seconds, std::move(action)});
    }
    // Runs `action` at the end of the current frame.
    void EndOfFrame(std::function<void()> action) { endOfFrame.push_back(std::move(action)); }

    void Advance(double dt) {
        std::vector<Entry> due;
        for (auto it = pending.begin(); it != pending.end();) {
            it->remaining -= dt;
            if (it->remaining <= 1e-9) {
                due.push_back(std::move(*it));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& e : due) e.action();
    }
    void RunEndOfFrame() {
        auto actions = std::move(endOfFrame);
        endOfFrame.clear();
        for (auto& a : actions) a();
    }
    bool Empty() const { return pending.empty() && endOfFrame.empty(); }

private:
    struct Entry {
        double remaining;
        std::function<void()> action;
    };
    std::vector<Entry> pending;
    std::vector<std::function<void()>> endOfFrame;
};
