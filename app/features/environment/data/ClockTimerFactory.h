#pragma once

#include "socketio/TimerFactory.h"

#include <QPointer>
#include <QString>

namespace exam {

class Clock;

// The Socket.IO client's timers on the client's Clock: the library keeps its
// own small timer interface, and this adapter runs it on the one clock, so
// that a test clock drives the socket's heartbeat, connect time-out and
// reconnection waits with everything else.
class ClockTimerFactory : public socketio::TimerFactory
{
public:
    // The object name of every timer made here (for tests and debugging).
    static inline const QString timerName = QStringLiteral("socketio");

    explicit ClockTimerFactory(Clock *clock);

    std::unique_ptr<socketio::Timer> createTimer() override;

private:
    QPointer<Clock> _clock;
};

} // namespace exam
