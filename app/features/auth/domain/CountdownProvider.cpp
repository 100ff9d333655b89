/*
 * Counts down from startSeconds once a second on a repeating clock timer, publishing each value
 * through replaceState, and stops the timer one tick after the value reaches zero.
 */
#include "features/auth/domain/CountdownProvider.h"

#include "core/time/Clock.h"

namespace exam {

CountdownProvider::CountdownProvider(Clock *clock, QObject *parent)
    : Notifier(parent)
    , _timer(clock->createTimer(this))
{
    _timer->setRepeating(true);
    connect(_timer, &Timer::timeout, this, &CountdownProvider::tick);
}

void CountdownProvider::startCountdown()
{
    if (_value > 0)
        return;
    replaceState(_value, startSeconds);
    _timer->start(1000);
}

void CountdownProvider::tick()
{
    // The tick after the value reached 0 ends the timer.
    if (_value < 1) {
        _timer->stop();
        return;
    }
    replaceState(_value, _value - 1);
}

void CountdownProvider::onDispose()
{
    // Stops the timer so that no tick runs after disposal.
    _timer->stop();
}

} // namespace exam
