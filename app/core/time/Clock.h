#pragma once

#include "core/time/Timer.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace exam {

// The one source of time of the client: what the device's clocks read and
// the timers that wait on them. Everything whose behaviour depends on time
// (retry and hold waits, polls, countdowns, the clock tick, time limits)
// takes a Clock, so that tests run those waits in virtual time.
class Clock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The device's wall clock in UTC. The user may set it, so it can jump.
    virtual QDateTime nowUtc() const = 0;
    // The device's time-zone offset from UTC in seconds, positive east.
    virtual int localOffsetSeconds() const = 0;
    // Milliseconds from an arbitrary start on a clock that never jumps: for
    // measuring how long something took.
    virtual qint64 monotonicMs() const = 0;

    // A stopped timer on this clock's time, owned by `parent`.
    [[nodiscard]] virtual Timer *createTimer(QObject *parent) = 0;

    // Runs `task` once after `milliseconds` on the UI event loop, unless
    // `context` is destroyed first. The timer belongs to `context` (without
    // one, to nobody) and goes once it has fired; stopping it cancels the task.
    Timer *callAfter(int milliseconds, QObject *context, std::function<void()> task);
};

} // namespace exam
