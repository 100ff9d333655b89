/*
 * Keeps scheduled tasks as a list of pending entries keyed by a rising id. advance() runs them
 * earliest-due first, setting the wall clock and the elapsed count to each task's moment before
 * that task runs.
 */
#include "ManualDeviceClock.h"

namespace exam::testing {

ManualDeviceClock::ManualDeviceClock(QDateTime start, int localOffsetSeconds, QObject *parent)
    : DeviceClock(parent)
    , _now(std::move(start))
    , _offset(localOffsetSeconds)
{
}

quint64 ManualDeviceClock::schedule(int delayMs, QObject *context, Task task)
{
    const quint64 id = _nextId++;
    // hasContext tells a context that has since been destroyed (a null guard) apart from a task
    // scheduled with no context at all.
    _pending.append(Pending{id, _elapsed + delayMs, context, context != nullptr, std::move(task)});
    _delays.append(delayMs);
    return id;
}

void ManualDeviceClock::cancel(quint64 id)
{
    _pending.removeIf([id](const Pending &p) { return p.id == id; });
}

int ManualDeviceClock::pendingCount() const
{
    return static_cast<int>(std::count_if(_pending.begin(), _pending.end(),
                                          [](const Pending &p) { return !p.hasContext || p.context; }));
}

void ManualDeviceClock::advance(int ms)
{
    const qint64 target = _elapsed + ms;
    for (;;) {
        // min_element returns the first of equal due moments, so tasks due together run in the
        // order they were scheduled.
        auto next = std::min_element(_pending.begin(), _pending.end(),
                                     [](const Pending &a, const Pending &b) { return a.due < b.due; });
        if (next == _pending.end() || next->due > target)
            break;
        // The entry is removed before its task runs, so the task may schedule or cancel others
        // freely.
        Pending due = std::move(*next);
        _pending.erase(next);
        _now = _now.addMSecs(due.due - _elapsed);
        _elapsed = due.due;
        // A task whose context was destroyed is dropped without running, though time still moves
        // to its moment.
        if (!due.hasContext || due.context)
            due.task();
    }
    _now = _now.addMSecs(target - _elapsed);
    _elapsed = target;
}

} // namespace exam::testing
