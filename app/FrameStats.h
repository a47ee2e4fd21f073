// Frame figures of a window for the benchmarks: the time to its first frame, the interval
// between frames, and the time spent synchronising and rendering each frame (from the start of
// synchronisation to the swap), with the peak resident memory of the process. Intervals count
// only while something moves: gaps longer than kPauseMs are counted as pauses.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <mutex>
#include <vector>

class QQuickWindow;

class FrameStats : public QObject {
public:
    // startClock runs from the launch of the process.
    FrameStats(QQuickWindow& window, const QElapsedTimer& startClock);
    // Prints "first frame after", "frames … p50 … p99 … max", "render … p50 … p99 … max" and
    // "peak rss" lines to standard output.
    void Print();

    static constexpr double kPauseMs = 100;

private:
    const QElapsedTimer& startClock_;
    std::mutex mutex_;  // the render thread reports too
    QElapsedTimer intervalClock_;
    QElapsedTimer renderClock_;
    std::vector<double> intervalsMs_;
    std::vector<double> renderMs_;
    int pauses_ = 0;
};
