/*
 * Abstract source of timers; each createTimer() gives its caller sole ownership of one.
 */
#pragma once

#include "socketio/Timer.h"

#include <memory>

namespace exam::socketio {

class TimerFactory
{
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

} // namespace exam::socketio
