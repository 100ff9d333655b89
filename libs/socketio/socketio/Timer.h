#pragma once

#include <functional>

namespace exam::socketio {

// A one-shot timer. The client takes its timers from a TimerFactory, so tests
// can run long waits (reconnection back-off, heartbeat) in virtual time.
class Timer
{
public:
    virtual ~Timer() = default;

    // (Re)starts the timer; a running timer is restarted with the new interval.
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // Called on the owner's event loop when the interval has passed.
    std::function<void()> onTimeout;
};

} // namespace exam::socketio
