#include "LauncherMemory.h"

#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#endif

namespace exam::bench {

#ifdef Q_OS_WIN
void printLauncherMemory(const char *prefix)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    std::printf("%slauncher_working_set_mb: %.1f\n", prefix, double(counters.WorkingSetSize) / 1048576.0);
}
#else
namespace {

// The "<key>: <n> kB" lines of a /proc file, in megabytes, summed over `keys`.
double megabytes(const QString &path, const QList<QByteArray> &keys)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    double kilobytes = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && keys.contains(line.left(colon)))
            kilobytes += line.mid(colon + 1).trimmed().split(' ').value(0).toDouble();
    }
    return kilobytes / 1024.0;
}

} // namespace

void printLauncherMemory(const char *prefix)
{
    const QString rollup = QStringLiteral("/proc/self/smaps_rollup");
    std::printf("%slauncher_rss_mb: %.1f\n", prefix, megabytes(QStringLiteral("/proc/self/status"), {"VmRSS"}));
    std::printf("%slauncher_pss_mb: %.1f\n", prefix, megabytes(rollup, {"Pss"}));
    std::printf("%slauncher_private_mb: %.1f\n", prefix, megabytes(rollup, {"Private_Clean", "Private_Dirty"}));
    // The heap and other anonymous memory, the part of private memory that
    // is not a file's pages.
    std::printf("%slauncher_anonymous_mb: %.1f\n", prefix, megabytes(rollup, {"Pss_Anon"}));
}
#endif

} // namespace exam::bench
