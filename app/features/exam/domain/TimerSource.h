#pragma once

#include <functional>
#include <memory>

namespace exam {

// A running timer; dropping the handle cancels it.
class TimerHandle
{
public:
    virtual ~TimerHandle() = default;
};

// Where the exam pages get their timers, so that a test can run a
// 90-minute exam or a retry back-off in virtual time.
class TimerSource
{
public:
    virtual ~TimerSource() = default;
    [[nodiscard]] virtual std::unique_ptr<TimerHandle> every(int ms, std::function<void()> tick) = 0;
    [[nodiscard]] virtual std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) = 0;

    // Timers of the UI event loop.
    static TimerSource &system();
};

} // namespace exam
