#pragma once

#include <mutex>
#include <set>

namespace Platform {

enum class Key { Escape, Backspace, Enter, Space, Left, Right, Up, Down };

// Keys pressed between frames, readable during the following frame: the app reports each press
// (PressKey), and GetKeyDown answers true for that key throughout the next frame stepped.
class Input {
public:
    void PressKey(Key key);
    bool GetKeyDown(Key key) const;

    // Called by the frame loop at the start of each frame.
    void BeginFrame();
    void Clear();

private:
    mutable std::mutex mutex_;
    std::set<Key> pending_;
    std::set<Key> down_;
};

}  // namespace Platform
