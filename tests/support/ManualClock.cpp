/*
 * Drives virtual time for ManualClock. createTimer hands out ManualTimers that the clock tracks
 * through guarded pointers. start() stamps each timer with a due moment and a sequence number
 * drawn from the clock's shared counter. advance() keeps taking the earliest running timer, moves
 * both clocks to its moment and fires it. A repeating timer is re-armed inside fired() before
 * timeout is emitted, so a handler that stops or restarts it has the last word.
 */
#include "ManualClock.h"

#include <algorithm>

namespace exam::testing {

ManualClock::ManualClock(QDateTime start, int localOffsetSeconds, QObject *parent)
    : Clock(parent)
    , _now(std::move(start))
    , _offset(localOffsetSeconds)
{
}

Timer *ManualClock::createTimer(QObject *parent)
{
    // Timers deleted by their parent leave null guards behind; pruning them here keeps the list
    // from growing over a long test.
    _timers.removeIf([](const QPointer<ManualTimer> &timer) { return timer.isNull(); });
    auto *timer = new ManualTimer(this, parent);
    _timers.append(timer);
    return timer;
}

QList<ManualTimer *> ManualClock::runningTimers() const
{
    QList<ManualTimer *> result;
    for (const QPointer<ManualTimer> &timer : _timers)
        if (timer && timer->_active)
            result.append(timer);
    // Ties on the due moment fall back to the start sequence, so two timers both due at 500 run in
    // the order start() was called on them.
    std::sort(result.begin(), result.end(), [](const ManualTimer *a, const ManualTimer *b) {
        return a->_due != b->_due ? a->_due < b->_due : a->_sequence < b->_sequence;
    });
    return result;
}

void ManualClock::moveTo(qint64 elapsed)
{
    // Both clocks move by the same delta, so the wall clock keeps any offset that jump() gave it.
    _now = _now.addMSecs(elapsed - _elapsed);
    _elapsed = elapsed;
}

void ManualClock::advance(qint64 ms)
{
    // A negative step counts as zero, so virtual time never runs backwards.
    const qint64 target = _elapsed + std::max<qint64>(ms, 0);
    for (;;) {
        // The list is rebuilt after every firing because a timeout handler may start, stop or
        // delete timers.
        const QList<ManualTimer *> due = runningTimers();
        if (due.isEmpty() || due.first()->_due > target)
            break;
        ManualTimer *next = due.first();
        moveTo(std::max(next->_due, _elapsed));
        next->fired();
    }
    moveTo(target);
}

bool ManualClock::advanceToNext()
{
    // untilNext() is clamped at zero, so a timer that is already due fires without time moving.
    const std::optional<qint64> wait = untilNext();
    if (!wait)
        return false;
    advance(*wait);
    return true;
}

QList<int> ManualClock::activeIntervals() const
{
    QList<int> intervals;
    for (const ManualTimer *timer : runningTimers())
        intervals.append(timer->_interval);
    return intervals;
}

std::optional<qint64> ManualClock::untilNext() const
{
    const QList<ManualTimer *> timers = runningTimers();
    if (timers.isEmpty())
        return std::nullopt;
    return std::max<qint64>(timers.first()->_due - _elapsed, 0);
}

ManualTimer::ManualTimer(ManualClock *clock, QObject *parent)
    : Timer(parent)
    , _clock(clock)
{
}

void ManualTimer::fired()
{
    // A repeating timer is re-armed from the current virtual moment, with a fresh sequence that
    // places it after timers already due then; without a clock it just stops.
    if (isRepeating() && _clock) {
        // A repeating timer of no interval would never let time move on.
        _due = _clock->_elapsed + std::max(_interval, 1);
        _sequence = _clock->_nextSequence++;
    } else {
        _active = false;
    }
    emit timeout();
}

void ManualTimer::fire()
{
    if (_active)
        fired();
}

void ManualTimer::start(int milliseconds)
{
    _interval = std::max(milliseconds, 0);
    // A timer whose clock is gone stays inactive and is not recorded in startedIntervals().
    _active = _clock != nullptr;
    if (!_clock)
        return;
    _due = _clock->_elapsed + _interval;
    _sequence = _clock->_nextSequence++;
    // Every start is logged, restarts of the same timer included.
    _clock->_started.append(_interval);
}

} // namespace exam::testing
