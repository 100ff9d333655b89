/*
 * Runs a task once on a Clock timer, which is deleted later as the task starts; the connection
 * lives on the context, or on the timer itself.
 */
#include "core/time/Clock.h"

namespace exam {

Timer *Clock::callAfter(int milliseconds, QObject *context, std::function<void()> task)
{
    Timer *timer = createTimer(context);
    connect(timer, &Timer::timeout, context ? context : timer, [timer, task = std::move(task)] {
        timer->deleteLater();
        task();
    });
    timer->start(milliseconds);
    return timer;
}

} // namespace exam
