// The floor of the start-up figures: a bare Qt Quick window of the client's
// size, built with the same Qt, drawn in a real window. It prints the same
// figures as startup_bench, from the same process clock, prefixed `floor_`
// (`floor_app_` when built linked to the application library, which then
// loads with everything it names, though none of its code runs), so that
// the client's cost shows as what it adds to Qt's own.
#include "core/helpers/ProcessClock.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#endif

#ifdef EXAM_FLOOR_WITH_APP
#include "AppEntry.h"
#endif

namespace {

#ifdef EXAM_FLOOR_WITH_APP
constexpr const char *prefix = "floor_app_";
#else
constexpr const char *prefix = "floor_";
#endif

#ifdef Q_OS_WIN
void printMemory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    std::printf("%slauncher_working_set_mb: %.1f\n", prefix, double(counters.WorkingSetSize) / 1048576.0);
}
#else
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

void printMemory()
{
    const QString rollup = QStringLiteral("/proc/self/smaps_rollup");
    std::printf("%slauncher_rss_mb: %.1f\n", prefix, megabytes(QStringLiteral("/proc/self/status"), {"VmRSS"}));
    std::printf("%slauncher_pss_mb: %.1f\n", prefix, megabytes(rollup, {"Pss"}));
    std::printf("%slauncher_private_mb: %.1f\n", prefix, megabytes(rollup, {"Private_Clean", "Private_Dirty"}));
    std::printf("%slauncher_anonymous_mb: %.1f\n", prefix, megabytes(rollup, {"Pss_Anon"}));
}
#endif

} // namespace

int main(int argc, char *argv[])
{
#ifdef EXAM_FLOOR_WITH_APP
    // Keeps the library on the link line; never called.
    if (argc < 0)
        return exam_app_run(argc, argv);
#endif
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 1280; height: 720; visible: true; color: "white" })");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &engine,
        [] {
            std::printf("%sfirst_frame_ms: %.0f\n", prefix, exam::millisecondsSinceProcessStart());
            printMemory();
            QCoreApplication::quit();
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
