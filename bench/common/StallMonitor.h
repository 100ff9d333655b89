#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace exam::bench {

// The longest time the event loop of the thread it lives on did not turn
// while it runs: a precise timer on that loop, and the longest gap between
// two of its ticks (or the last tick and stop()) beyond its interval.
class StallMonitor
{
public:
    explicit StallMonitor(int tickMs);

    void start();
    // The longest stall since start(), in milliseconds.
    double stop();

private:
    void tick();

    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _tickNs = 0;
    qint64 _last = 0;
    qint64 _longestNs = 0;
};

} // namespace exam::bench
