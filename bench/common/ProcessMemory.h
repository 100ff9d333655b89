#pragma once

#include <QByteArray>

namespace exam::bench {

// A memory line of /proc/self/status (e.g. "VmRSS:", "VmHWM:") in megabytes;
// -1 where it cannot be read.
double statusMegabytes(const QByteArray &field);

// The process's private memory (its resident pages that no other process
// shares: Private_Clean and Private_Dirty of /proc/self/smaps_rollup) in
// megabytes;
// -1 where it cannot be read.
double privateMegabytes();

// Lets the kernel count the peak resident size (VmHWM) afresh from the
// current one; false where it cannot.
bool resetPeakMemory();

} // namespace exam::bench
