#pragma once

namespace exam::bench {

// The processor time the process has used so far, every thread and both user
// and system time, in seconds; -1 where it cannot be read.
double processCpuSeconds();

} // namespace exam::bench
