// Start-up cost of the client as a user meets it: the time from process
// start to the launcher's first frame in a real window, less the one-second
// wait that start-up requires, and the memory once the launcher shows:
// resident (shared libraries counted whole), proportional (shared pages
// split among the processes that map them) and private (this process's
// pages alone, what starting the client adds to the machine).
//
// It runs on the display it is given, with the scene graph the client
// chooses there (OpenGL under X11, or the software one where OpenGL is a
// processor rasterizer such as Xvfb's llvmpipe; QSG_RHI_BACKEND=opengl keeps
// OpenGL); bench/startup/run.sh gives it an Xvfb display with GLX. The
// offscreen platform and a software scene graph named by hand are refused:
// they measure neither the window nor the graphics stack a user runs.
#include "Application.h"
#include "LauncherMemory.h"
#include "SceneGraphName.h"

#include "core/helpers/ProcessClock.h"
#include "core/providers/ProviderContainer.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
#ifdef Q_OS_WIN
    const bool noDisplay = false;
#else
    const bool noDisplay = platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")
                           && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
    if (platform.startsWith("offscreen") || platform.startsWith("minimal") || qgetenv("QT_QUICK_BACKEND") == "software"
        || noDisplay) {
        std::fprintf(stderr, "startup_bench measures a real window: run it on a display with OpenGL "
                             "(bench/startup/run.sh starts one under Xvfb)\n");
        return 2;
    }
    exam::Application::choosePlatform();
    QGuiApplication app(argc, argv);
    exam::Application::prepare();
    exam::ProviderContainer container;
    exam::ProviderContainer::setCurrent(&container);
    QQmlApplicationEngine engine;
    // Where the time goes: before the wait (the platform, the fonts, the
    // translations) and after it (building the screens, the first frame).
    const double waitStartMs = exam::millisecondsSinceProcessStart();
    QTimer::singleShot(exam::Application::startDelayMs, &engine, [&engine, waitStartMs] {
        const double waitEndMs = exam::millisecondsSinceProcessStart();
        exam::Application::loadRoot(engine);
        const double builtMs = exam::millisecondsSinceProcessStart();
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window) {
            std::fprintf(stderr, "the main window did not load\n");
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &engine,
            [window, waitStartMs, waitEndMs, builtMs] {
                const double elapsedMs = exam::millisecondsSinceProcessStart();
                std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
                std::printf("scene_graph: %s\n",
                            exam::bench::sceneGraphName(window->rendererInterface()->graphicsApi()));
                std::printf("startup_overhead_ms: %.0f\n", elapsedMs - exam::Application::startDelayMs);
                std::printf("startup_before_wait_ms: %.0f\n", waitStartMs);
                std::printf("startup_after_wait_ms: %.0f\n", elapsedMs - waitEndMs);
                // Of which building the window and the launcher's objects;
                // the rest is the scene graph's first frame.
                std::printf("startup_build_ms: %.0f\n", builtMs - waitEndMs);
                exam::bench::printLauncherMemory("");
                QCoreApplication::quit();
            },
            Qt::SingleShotConnection);
    });
    // As the application does, while the wait runs.
    exam::Application::prepareRoot(engine);
    return QGuiApplication::exec();
}
