#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace exam::testing {

// Runs a step that must not wait on anything stalled. A step that deadlocks
// cannot be failed from its own thread: a watchdog ends the whole program,
// naming the step, well inside CTest's limit.
inline void mustReturn(const char *step, const std::function<void()> &run)
{
    std::promise<void> returned;
    std::thread watchdog([step, done = returned.get_future()] {
        if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            std::fprintf(stderr, "FAILED: \"%s\" did not return: it waits on something stalled\n", step);
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    });
    run();
    returned.set_value();
    watchdog.join();
}

} // namespace exam::testing
