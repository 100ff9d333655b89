/*
 * Supplies timers that never run on their own. Starting one only records its interval and marks it
 * active, and a test picks running timers from activeTimers() and calls fire() itself. The factory
 * keeps a non-owning pointer to each timer it creates, while the caller owns the timer.
 */
#pragma once

#include "socketio/TimerFactory.h"

#include <QList>

#include <memory>

// Timers in virtual time: a test sees which timers run, for how long, and
// fires them itself.
class FakeTimerFactory : public exam::socketio::TimerFactory
{
public:
    class FakeTimer : public exam::socketio::Timer
    {
    public:
        void start(int milliseconds) override
        {
            // A restart overwrites the interval recorded by the last start.
            interval = milliseconds;
            active = true;
        }
        void stop() override { active = false; }
        bool isActive() const override { return active; }
        void fire()
        {
            // Cleared before the callback runs, so a callback that restarts the timer leaves it
            // active.
            active = false;
            if (onTimeout)
                onTimeout();
        }

        int interval = 0;
        bool active = false;
    };

    std::unique_ptr<exam::socketio::Timer> createTimer() override
    {
        auto timer = std::make_unique<FakeTimer>();
        // Ownership passes to the caller; the list holds only the raw pointer.
        _timers.append(timer.get());
        return timer;
    }

    QList<FakeTimer *> activeTimers() const
    {
        QList<FakeTimer *> result;
        for (FakeTimer *timer : _timers) {
            if (timer->active)
                result.append(timer);
        }
        return result;
    }

private:
    QList<FakeTimer *> _timers;
};
