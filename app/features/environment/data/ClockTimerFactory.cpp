/*
 * Adapts the application Clock's timers to the Socket.IO timer interface. Each timer created wraps
 * one clock timer and forwards its timeout to onTimeout. A factory whose clock is gone hands out
 * timers that never run.
 */
#include "features/environment/data/ClockTimerFactory.h"

#include "core/time/Clock.h"

namespace exam {

namespace {

class ClockSocketTimer : public socketio::Timer
{
public:
    explicit ClockSocketTimer(exam::Timer *timer)
        : _timer(timer)
    {
        // The connection has no context object, so it lives as long as the clock timer; the
        // unique_ptr deletes that timer together with the adapter, which also ends the connection.
        QObject::connect(_timer.get(), &exam::Timer::timeout, [this] {
            if (onTimeout)
                onTimeout();
        });
    }

    void start(int milliseconds) override { _timer->start(milliseconds); }
    void stop() override { _timer->stop(); }
    bool isActive() const override { return _timer->isActive(); }

private:
    std::unique_ptr<exam::Timer> _timer;
};

// Without a clock (it went first) a timer never fires.
class IdleSocketTimer : public socketio::Timer
{
public:
    void start(int) override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

} // namespace

ClockTimerFactory::ClockTimerFactory(Clock *clock)
    : _clock(clock)
{
}

std::unique_ptr<socketio::Timer> ClockTimerFactory::createTimer()
{
    if (!_clock)
        return std::make_unique<IdleSocketTimer>();
    // Created without a parent, so the adapter's unique_ptr alone owns it.
    exam::Timer *timer = _clock->createTimer(nullptr);
    timer->setObjectName(timerName);
    return std::make_unique<ClockSocketTimer>(timer);
}

} // namespace exam
