#include "FrameStats.h"

#include <QFile>
#include <QQuickWindow>
#include <algorithm>
#include <iostream>
#include <string>

namespace {

void PrintPercentiles(const char* name, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
    };
    std::cout << name << " " << values.size() << " p50 " << at(0.5) << " ms p90 " << at(0.9)
              << " ms p99 " << at(0.99) << " ms max " << values.back() << " ms" << std::endl;
}

}  // namespace

FrameStats::FrameStats(QQuickWindow& window, const QElapsedTimer& startClock)
    : QObject(&window), startClock_(startClock) {
    // Direct connections: with a threaded render loop these arrive on the render thread.
    connect(
        &window, &QQuickWindow::beforeSynchronizing, this,
        [this] {
            std::lock_guard lock(mutex_);
            renderClock_.restart();
        },
        Qt::DirectConnection);
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] {
            std::lock_guard lock(mutex_);
            if (renderClock_.isValid()) renderMs_.push_back(renderClock_.nsecsElapsed() / 1e6);
            if (!intervalClock_.isValid()) {
                std::cout << "first frame after " << startClock_.elapsed() << " ms" << std::endl;
                intervalClock_.start();
                return;
            }
            // The window draws only when something changes: a longer gap is a pause with
            // nothing moving, not a late frame.
            const double ms = intervalClock_.nsecsElapsed() / 1e6;
            if (ms <= kPauseMs)
                intervalsMs_.push_back(ms);
            else
                ++pauses_;
            intervalClock_.restart();
        },
        Qt::DirectConnection);
}

void FrameStats::Print() {
    std::lock_guard lock(mutex_);
    // Peak resident memory of the whole run, from the kernel's own bookkeeping.
    QFile procStatus(QStringLiteral("/proc/self/status"));
    if (procStatus.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : procStatus.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                std::cout << "peak rss " << line.mid(6).trimmed().toStdString() << std::endl;
    }
    PrintPercentiles("frames", intervalsMs_);
    std::cout << "pauses " << pauses_ << " (gaps over " << kPauseMs << " ms)" << std::endl;
    PrintPercentiles("render", renderMs_);
}
