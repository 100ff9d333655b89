#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace exam {

class ServerClock;

// An exam's start and end as the status rules compare them with the clock:
// wall-clock fields read as UTC, in milliseconds, and whether the user's
// attempt has ended. The rules hold for any reading, so a list can work out
// ahead of time when an exam's status next changes.
struct ExamWindow
{
    std::optional<qint64> startMs;
    std::optional<qint64> endMs;
    bool attemptEnded = false;

    // The clock's reading in the same frame.
    static qint64 reading(const ServerClock &clock);

    bool isActive(qint64 nowMs) const;
    bool isUpcoming(qint64 nowMs) const;
    bool isCompleted(qint64 nowMs) const;
    // Time until the start; zero once started, absent without both dates.
    std::optional<std::chrono::milliseconds> remainingTime(qint64 nowMs) const;
};

} // namespace exam
