/*
 * Hands text lines from one thread to another in first-in, first-out order, through a list guarded
 * by one mutex. Writer and reader wait on separate conditions, one for free space and one for
 * arrival, and each signals the other after changing the list. Close discards the queued lines at
 * once, while EndInput lets the reader drain them first.
 */
#include "engine/connection/LocalPipe.h"

#include <chrono>

namespace ChessEngine {

bool LocalPipe::AddLine(std::string line) {
    std::unique_lock lock(mutex);
    if (closed || inputEnded) return false;
    // The test is strictly greater, so the list can hold 10001 lines: with 10000 queued a line is
    // still taken without waiting, with 10001 the writer waits.
    if (lines.size() > kMaxLines) {
        lineTaken.wait_for(lock, std::chrono::milliseconds(kMaxAddWaitMillis),
                           [this] { return closed || lines.size() <= kMaxLines; });
        if (closed || lines.size() > kMaxLines) return false;
    }
    lines.push_back(std::move(line));
    lineAdded.notify_one();
    return true;
}

std::optional<std::string> LocalPipe::ReadLine(int timeoutMillis, std::stop_token stop) {
    std::unique_lock lock(mutex);
    if (closed || stop.stop_requested()) return std::nullopt;
    if (lines.empty() && !inputEnded) {
        auto ready = [this] { return closed || inputEnded || !lines.empty(); };
        if (timeoutMillis <= 0) {
            lineAdded.wait(lock, stop, ready);
        } else {
            lineAdded.wait_for(lock, stop, std::chrono::milliseconds(timeoutMillis), ready);
        }
    }
    if (closed || stop.stop_requested()) return std::nullopt;
    // Queued lines are checked before inputEnded, so whatever was added before EndInput still
    // reaches the reader.
    if (!lines.empty()) {
        std::string line = std::move(lines.front());
        lines.pop_front();
        lineTaken.notify_one();
        return line;
    }
    if (inputEnded) return std::nullopt;
    return std::string();
}

void LocalPipe::Close() {
    std::lock_guard lock(mutex);
    closed = true;
    lines.clear();
    lineAdded.notify_all();
    lineTaken.notify_all();
}

void LocalPipe::EndInput() {
    std::lock_guard lock(mutex);
    inputEnded = true;
    lineAdded.notify_all();
}

bool LocalPipe::IsClosed() const {
    std::lock_guard lock(mutex);
    return closed;
}

bool LocalPipe::IsFull() const {
    std::lock_guard lock(mutex);
    return lines.size() > kMaxLines;
}

std::size_t LocalPipe::Room() const {
    std::lock_guard lock(mutex);
    // Uses the same limit as AddLine: 10000 queued lines leave room for 1, and 10001 leave 0.
    return lines.size() > kMaxLines ? 0 : kMaxLines + 1 - lines.size();
}

std::size_t LocalPipe::Size() const {
    std::lock_guard lock(mutex);
    return lines.size();
}

}  // namespace ChessEngine
