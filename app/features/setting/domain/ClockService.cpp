/*
 * Publishes the server clock's time every second as the notifier's state, starting from a reading
 * taken at construction.
 */
#include "features/setting/domain/ClockService.h"

#include "core/time/Clock.h"
#include "core/time/ServerClock.h"

namespace exam {

ClockService::ClockService(Clock *clock, ServerClock *serverClock, QObject *parent)
    : Notifier(parent)
    , _serverClock(serverClock)
    , _ticker(clock->createTimer(this))
    , _now(read())
{
    _ticker->setRepeating(true);
    connect(_ticker, &Timer::timeout, this, [this] { replaceState(_now, read()); });
    _ticker->start(1000);
}

QDateTime ClockService::read() const
{
    // With the server clock gone, the state becomes an invalid QDateTime.
    return _serverClock ? _serverClock->now() : QDateTime();
}

void ClockService::onDispose()
{
    _ticker->stop();
}

} // namespace exam
