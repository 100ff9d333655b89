#pragma once

#include "ManualTimerSource.h"

#include "features/exam/domain/ExamClock.h"

namespace exam::test {

// A clock that runs on a ManualTimerSource's virtual time from a start, so
// that timers and the clock they are scheduled by move together.
class VirtualExamClock : public ExamClock
{
public:
    VirtualExamClock(const ManualTimerSource &timers, QDateTime start)
        : _timers(timers)
        , _start(std::move(start))
    {
    }
    QDateTime now() const override { return _start.addMSecs(_timers.now() + _offsetMs); }
    // Sets the clock forward or back without moving the timers.
    void shift(qint64 ms) { _offsetMs += ms; }

private:
    const ManualTimerSource &_timers;
    QDateTime _start;
    qint64 _offsetMs = 0;
};

} // namespace exam::test
