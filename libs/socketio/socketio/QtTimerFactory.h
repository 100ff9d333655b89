#pragma once

#include "socketio/TimerFactory.h"

namespace exam::socketio {

// Real timers: QTimer on the calling thread's event loop.
class QtTimerFactory : public TimerFactory
{
public:
    std::unique_ptr<Timer> createTimer() override;
};

} // namespace exam::socketio
