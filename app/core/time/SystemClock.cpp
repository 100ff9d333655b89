/*
 * Implements Clock with QDateTime for wall time, a QElapsedTimer started at construction for
 * monotonic milliseconds, and QtTimer, a Timer that re-emits a precise QTimer's timeout.
 */
#include "core/time/SystemClock.h"

#include <QTimer>

namespace exam {

namespace {

class QtTimer : public Timer
{
public:
    explicit QtTimer(QObject *parent)
        : Timer(parent)
    {
        _timer.setTimerType(Qt::PreciseTimer);
        // The inner QTimer's timeout is re-emitted as Timer::timeout for every listener.
        connect(&_timer, &QTimer::timeout, this, &Timer::timeout);
    }

    void start(int milliseconds) override
    {
        // The single-shot flag is read at each start, so setRepeating only affects the next start.
        _timer.setSingleShot(!isRepeating());
        _timer.start(milliseconds);
    }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }
    int interval() const override { return _timer.interval(); }

private:
    QTimer _timer;
};

} // namespace

SystemClock::SystemClock(QObject *parent)
    : Clock(parent)
{
    // Started here, so monotonicMs counts from this clock's creation.
    _monotonic.start();
}

QDateTime SystemClock::nowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

int SystemClock::localOffsetSeconds() const
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

qint64 SystemClock::monotonicMs() const
{
    return _monotonic.elapsed();
}

Timer *SystemClock::createTimer(QObject *parent)
{
    return new QtTimer(parent);
}

} // namespace exam
