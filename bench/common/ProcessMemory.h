#pragma once

#include <QByteArray>

namespace exam::bench {

// A memory line of /proc/self/status (e.g. "VmRSS:", "VmHWM:") in megabytes;
// -1 where it cannot be read.
double statusMegabytes(const QByteArray &field);

// Lets the kernel count the peak resident size (VmHWM) afresh from the
// current one; false where it cannot.
bool resetPeakMemory();

} // namespace exam::bench
