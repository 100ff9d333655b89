// The floor of the catalogue's figures: a bare Qt Quick window of the same
// size, on the scene graph back end the client picks, drawn on the main
// thread like the benchmark's. It prints, prefixed `floor_`, the time from
// showing the window to its first frame, processor time and frames over an
// idle window as long as the benchmark's, and its memory, so that the
// catalogue's figures show as what it adds to Qt's own.
#include "ProcessCpu.h"
#include "ProcessMemory.h"
#include "SceneBackend.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Options
{
    int idleSeconds = 30;
    int settleSeconds = 3;
    int width = 1280;
    int height = 800;
};

Options parse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"The catalogue benchmark's floor: a bare window"_s);
    parser.addHelpOption();
    const QCommandLineOption idle(u"idle-seconds"_s, u"Length of the idle window."_s, u"s"_s, u"30"_s);
    const QCommandLineOption settle(u"settle-seconds"_s, u"Wait after the first frame before the idle window."_s,
                                    u"s"_s, u"3"_s);
    const QCommandLineOption width(u"width"_s, u"Window width."_s, u"px"_s, u"1280"_s);
    const QCommandLineOption height(u"height"_s, u"Window height."_s, u"px"_s, u"800"_s);
    parser.addOptions({idle, settle, width, height});
    parser.process(app);
    Options options;
    options.idleSeconds = parser.value(idle).toInt();
    options.settleSeconds = parser.value(settle).toInt();
    options.width = parser.value(width).toInt();
    options.height = parser.value(height).toInt();
    return options;
}

// Runs the event loop (asleep while nothing happens) for `ms`.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    QGuiApplication app(argc, argv);
    const Options options = parse(app);
    exam::SceneBackend().choose();

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
Window { color: "white" })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "the window did not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    window->resize(options.width, options.height);
    QElapsedTimer shown;
    double firstFrameMs = -1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app, [&] { firstFrameMs = double(shown.nsecsElapsed()) / 1e6; },
        Qt::SingleShotConnection);
    shown.start();
    window->show();
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::SingleShotConnection);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    runFor(options.settleSeconds * 1000);

    int idleFrames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] { ++idleFrames; });
    const double cpuBefore = exam::bench::processCpuSeconds();
    QElapsedTimer idle;
    idle.start();
    runFor(options.idleSeconds * 1000);
    const double cpu = exam::bench::processCpuSeconds() - cpuBefore;
    const double wall = double(idle.nsecsElapsed()) / 1e9;

    std::printf("floor_first_frame_ms: %.0f\n", firstFrameMs);
    std::printf("floor_idle_cpu_percent: %.2f\n", 100.0 * cpu / wall);
    std::printf("floor_idle_frames: %d\n", idleFrames);
    std::printf("floor_rss_mb: %.1f\n", exam::bench::statusMegabytes("VmRSS:"));
    std::printf("floor_private_mb: %.1f\n", exam::bench::privateMegabytes());
    return 0;
}
