/*
 * Gives tests timers that run only when advance is called, in virtual milliseconds starting at 0.
 * Each every or after call adds an entry and returns a handle whose destruction stops it; entries
 * are never removed from the list, only marked dead.
 */
#pragma once

#include "features/exam/domain/TimerSource.h"

#include <QList>

#include <memory>

namespace exam::test {

// Timers in virtual time: advance() fires every due timer in time order.
class ManualTimerSource : public TimerSource
{
public:
    std::unique_ptr<TimerHandle> every(int ms, std::function<void()> tick) override { return add(ms, true, std::move(tick)); }
    std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) override { return add(ms, false, std::move(fire)); }

    // Scans for the earliest live entry due by end, fires it and scans again, so timers a callback
    // adds or stops are seen at once; for equal due times the strict comparison keeps the one
    // added first. Example: every(1000) made at 0 and then advance(2500) fires at 1000 and 2000,
    // leaving now at 2500 and the next due at 3000.
    void advance(qint64 ms)
    {
        const qint64 end = _now + ms;
        while (true) {
            std::shared_ptr<Entry> next;
            for (const auto &entry : _entries)
                if (entry->alive && entry->due <= end && (!next || entry->due < next->due))
                    next = entry;
            if (!next)
                break;
            _now = next->due;
            // The new due time or the dead mark is set before fire, so a callback that reads now
            // or drops its own handle sees the timer already moved on.
            if (next->repeat)
                next->due += next->interval;
            else
                next->alive = false;
            next->fire();
        }
        _now = end;
    }
    qint64 now() const { return _now; }
    int pending() const
    {
        int n = 0;
        for (const auto &entry : _entries)
            n += entry->alive ? 1 : 0;
        return n;
    }

private:
    struct Entry
    {
        qint64 due;
        qint64 interval;
        bool repeat;
        std::function<void()> fire;
        bool alive = true;
    };
    class Handle : public TimerHandle
    {
    public:
        explicit Handle(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}
        // Stops the timer; the entry itself stays in the list.
        ~Handle() override { _entry->alive = false; }

    private:
        std::shared_ptr<Entry> _entry;
    };

    std::unique_ptr<TimerHandle> add(int ms, bool repeat, std::function<void()> fire)
    {
        auto entry = std::make_shared<Entry>(Entry{_now + ms, ms, repeat, std::move(fire)});
        _entries.append(entry);
        return std::make_unique<Handle>(entry);
    }

    qint64 _now = 0;
    QList<std::shared_ptr<Entry>> _entries;
};

} // namespace exam::test
