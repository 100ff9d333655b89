#pragma once

#include "core/providers/Notifier.h"

#include <QDateTime>
#include <QPointer>

namespace exam {

class Clock;
class ServerClock;
class Timer;

// Republishes the server-synchronised clock every second for screens that
// show running times.
class ClockService : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(QDateTime state READ state NOTIFY stateChanged)
public:
    // Ticks on `clock`, reads `serverClock`.
    ClockService(Clock *clock, ServerClock *serverClock, QObject *parent = nullptr);

    QDateTime state() const { return _now; }
    void onDispose() override;

private:
    QDateTime read() const;

    QPointer<ServerClock> _serverClock;
    Timer *_ticker;
    QDateTime _now;
};

} // namespace exam
