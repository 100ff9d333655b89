/*
 * Reads memory figures from the kernel's /proc/self files, whose values are kilobytes, and divides
 * them by 1024 into megabytes.
 */
#include "ProcessMemory.h"

#include <QFile>
#include <QList>

using namespace Qt::StringLiterals;

namespace exam::bench {

double statusMegabytes(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For example, "VmRSS:   20480 kB" yields 20480 / 1024 = 20; the first matching line wins.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

double privateMegabytes()
{
    QFile rollup(u"/proc/self/smaps_rollup"_s);
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    double kilobytes = 0;
    // A missing line adds nothing, so the result can be 0 rather than -1.
    for (const QByteArray &line : rollup.readAll().split('\n'))
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            kilobytes += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
    return kilobytes / 1024.0;
}

bool resetPeakMemory()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    // Success needs the single byte written.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace exam::bench
