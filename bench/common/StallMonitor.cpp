/*
 * Measures event-loop stalls by timing the ticks of a precise timer against its interval.
 */
#include "StallMonitor.h"

#include <algorithm>

namespace exam::bench {

StallMonitor::StallMonitor(int tickMs)
    : _tickNs(qint64(tickMs) * 1000000)
{
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(tickMs);
    QObject::connect(&_timer, &QTimer::timeout, [this] { tick(); });
}

void StallMonitor::start()
{
    _longestNs = 0;
    _clock.start();
    _last = 0;
    _timer.start();
}

double StallMonitor::stop()
{
    _timer.stop();
    tick();
    // A negative excess, from early ticks only, reports as 0.
    return double(std::max<qint64>(0, _longestNs)) / 1e6;
}

void StallMonitor::tick()
{
    const qint64 now = _clock.nsecsElapsed();
    // For example, a 2 ms tick arriving 9 ms after the last records 7 ms.
    _longestNs = std::max(_longestNs, now - _last - _tickNs);
    _last = now;
}

} // namespace exam::bench
