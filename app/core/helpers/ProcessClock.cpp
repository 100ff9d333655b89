#include "core/helpers/ProcessClock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>
#endif

namespace exam {

#ifdef _WIN32
double millisecondsSinceProcessStart()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME &time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return double(ticks(now) - ticks(created)) / 10000.0;
}
#else
namespace {

// Seconds since boot at which this process started, from /proc.
double processStartSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
}

double uptimeSeconds()
{
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!uptime.open(QIODevice::ReadOnly))
        return 0;
    return uptime.readAll().split(' ').value(0).toDouble();
}

} // namespace

double millisecondsSinceProcessStart()
{
    return (uptimeSeconds() - processStartSeconds()) * 1000.0;
}
#endif

} // namespace exam
