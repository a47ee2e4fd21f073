#pragma once
// The locked line queue that carries an engine's output lines from the frame loop (the writer)
// to the computer player's monitor thread (the only reader).

#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace ChessEngine {

class LocalPipe {
public:
    // A writer that finds more than this many lines queued waits for the reader.
    static constexpr std::size_t kMaxLines = 10000;
    // The writer runs on the frame loop: it never waits longer than this in one call. A line that
    // still finds the queue full is dropped (and AddLine says so), which keeps the memory bound.
    static constexpr int kMaxAddWaitMillis = 2;

    // Appends a line and wakes one waiting reader. Returns false when the line was dropped: the
    // pipe is closed (its reader has gone) or it stayed full for kMaxAddWaitMillis.
    bool AddLine(std::string line);

    // The oldest line; waits once when the queue is empty (without limit when timeoutMillis <= 0).
    // Returns none when the pipe is closed, when its input has ended and nothing is left, or when
    // `stop` is requested (before or during the wait); the empty string when the wait timed out.
    std::optional<std::string> ReadLine(int timeoutMillis, std::stop_token stop = {});
    std::optional<std::string> ReadLine() { return ReadLine(0); }

    // No reader any more (or the engine was shut down): reads return none, lines are dropped.
    void Close();
    // The writer has nothing more to say (the process ended): queued lines stay readable, then
    // reads return none.
    void EndInput();

    bool IsClosed() const;
    // True while AddLine would have to wait.
    bool IsFull() const;
    // Lines the queue takes before it is full (a closed or ended pipe drops them instead).
    std::size_t Room() const;
    std::size_t Size() const;

private:
    mutable std::mutex mutex;
    std::condition_variable_any lineAdded;
    std::condition_variable_any lineTaken;
    std::list<std::string> lines;
    bool closed = false;
    bool inputEnded = false;
};

}  // namespace ChessEngine
