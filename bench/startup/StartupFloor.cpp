// The floor of the start-up figures: a bare Qt Quick window of the client's
// size, built with the same Qt, drawn in a real window. It prints the same
// figures as startup_bench, from the same process clock, prefixed `floor_`
// (`floor_app_` when built linked to the application library, which then
// loads with everything it names, though none of its code runs), so that
// the client's cost shows as what it adds to Qt's own. It draws with the
// scene back end the client picks on the display (software where OpenGL is
// a processor rasterizer), so that both do the same work.
#include "LauncherMemory.h"
#include "SceneBackend.h"
#include "SceneGraphName.h"

#include "core/helpers/ProcessClock.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

#ifdef EXAM_FLOOR_WITH_APP
#include "AppEntry.h"
#endif

namespace {

#ifdef EXAM_FLOOR_WITH_APP
constexpr const char *prefix = "floor_app_";
#else
constexpr const char *prefix = "floor_";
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
    exam::SceneBackend().choose();
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 1280; height: 720; visible: true; color: "white" })");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &engine,
        [window] {
            std::printf("%sfirst_frame_ms: %.0f\n", prefix, exam::millisecondsSinceProcessStart());
            std::printf("%sscene_graph: %s\n", prefix,
                        exam::bench::sceneGraphName(window->rendererInterface()->graphicsApi()));
            exam::bench::printLauncherMemory(prefix);
            QCoreApplication::quit();
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
