#pragma once

#include "core/time/Clock.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace exam::testing {

class ManualTimer;

// Lengths of virtual time for advance() and jump(), in milliseconds.
constexpr qint64 secondMs = 1000;
constexpr qint64 minuteMs = 60 * secondMs;
constexpr qint64 hourMs = 60 * minuteMs;

// The clock of the tests: virtual time that moves only when the test moves
// it. advance() runs every timer that falls due on the way, in the order they
// fall due (timers due at the same moment in the order they were started),
// with the wall clock and the monotonic clock reading each timer's moment.
// The same fake serves the Socket.IO client through the application's
// adapter (features/environment/data/ClockTimerFactory.h).
class ManualClock : public Clock
{
    Q_OBJECT
public:
    static inline const QDateTime defaultStart = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);

    explicit ManualClock(QDateTime start = defaultStart, int localOffsetSeconds = 0, QObject *parent = nullptr);

    QDateTime nowUtc() const override { return _now; }
    int localOffsetSeconds() const override { return _offset; }
    qint64 monotonicMs() const override { return _elapsed; }
    Timer *createTimer(QObject *parent) override;

    // Moves virtual time on by `ms`, running every timer that falls due.
    void advance(qint64 ms);
    // Moves virtual time to the next timer that is due and runs it (and any
    // due at the same moment); false when no timer runs.
    bool advanceToNext();
    // Moves the wall clock without time passing (a user setting the clock).
    void jump(qint64 ms) { _now = _now.addMSecs(ms); }
    void setLocalOffsetSeconds(int seconds) { _offset = seconds; }

    // The running timers, the next one due first.
    QList<ManualTimer *> runningTimers() const;
    // Intervals of the running timers, the next one due first.
    QList<int> activeIntervals() const;
    int activeCount() const { return int(activeIntervals().size()); }
    // Virtual milliseconds until the next timer is due.
    std::optional<qint64> untilNext() const;
    // The interval of every start() of every timer, in order.
    const QList<int> &startedIntervals() const { return _started; }

private:
    friend class ManualTimer;

    void moveTo(qint64 elapsed);

    QDateTime _now;
    int _offset;
    qint64 _elapsed = 0;
    quint64 _nextSequence = 0;
    QList<QPointer<ManualTimer>> _timers;
    QList<int> _started;
};

// A timer of a ManualClock.
class ManualTimer : public Timer
{
    Q_OBJECT
public:
    ManualTimer(ManualClock *clock, QObject *parent);

    void start(int milliseconds) override;
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }
    int interval() const override { return _interval; }

    // Runs the timer now, as though its time had come, leaving virtual time
    // and every other timer as they are: for tests against a real peer,
    // whose own time runs on the wall clock, that must pick one wait.
    void fire();

private:
    friend class ManualClock;

    void fired();

    QPointer<ManualClock> _clock;
    int _interval = 0;
    bool _active = false;
    qint64 _due = 0;
    quint64 _sequence = 0;
};

} // namespace exam::testing
