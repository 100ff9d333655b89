/*
 * Sums the process's user and system processor time from getrusage into seconds.
 */
#include "ProcessCpu.h"

#include <sys/resource.h>

namespace exam::bench {

double processCpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    // For example, 2 s plus 500000 µs gives 2.5.
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace exam::bench
