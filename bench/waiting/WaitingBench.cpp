// What a page an examinee watches costs while nothing happens on it: the
// processor time of the whole process (every thread) and the frames drawn,
// over --seconds after the page has settled for --settle. The page is the
// client's own (signed in as the demo examinee against the local exam
// service, the active demo exam selected, routed to --route), or with
// --floor a bare Qt Quick window of the same size with the same animations
// (--indicators Material busy indicators): what the animations alone cost.
// Prints:
//   platform, graphics_api   where it drew
//   cpu_percent              processor time over wall time, in % of a core
//   frames_per_second        frames swapped per second
// Swaps are held to --fps a second (60) as a display with vertical sync
// holds them; --fps 0 lets the window draw as fast as it can.
#include "Application.h"
#include "ProcessCpu.h"
#include "RunHome.h"
#include "SceneBackend.h"
#include "SignedInClient.h"
#include "SwapPacer.h"

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/media_manager/screens/FirstRunPreference.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using exam::bench::processCpuSeconds;
using exam::bench::SignedInClient;
using exam::bench::SwapPacer;
using exam::bench::waitFor;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "waiting_bench: %s\n", qPrintable(what));
    std::exit(1);
}

// A bare window with `indicators` running Material busy indicators of the
// waiting step's size.
QQuickWindow *floorWindow(QQmlEngine &engine, int indicators, QSize size)
{
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "import QtQuick.Controls.Material\n"
                                        "ApplicationWindow {\n"
                                        "  property int indicators\n"
                                        "  Column {\n"
                                        "    anchors.centerIn: parent\n"
                                        "    Repeater {\n"
                                        "      model: indicators\n"
                                        "      BusyIndicator { implicitWidth: 32; implicitHeight: 32 }\n"
                                        "    }\n"
                                        "  }\n"
                                        "}\n"),
                      QUrl(u"floor.qml"_s));
    auto *window = qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
        {{u"indicators"_s, indicators}, {u"width"_s, size.width()}, {u"height"_s, size.height()}}));
    if (!window)
        fail(component.errorString());
    window->show();
    return window;
}

// The client's main window on `route`, with the demo exam `examId` selected.
QQuickWindow *clientWindow(SignedInClient &client, QQmlApplicationEngine &engine, const QString &route, int examId,
                           QSize size)
{
    exam::ProviderContainer &container = client.container();
    exam::ProviderContainer::setCurrent(&container);
    QSettings().setValue(exam::FirstRunPreference::key, true);
    exam::Translator::instance().initialise();
    exam::ExamProvider *exams = container.read(exam::examProviderProvider);
    bool listed = false;
    exams->getExams([&](const auto &) { listed = true; });
    if (!waitFor([&] { return listed; }, 30000))
        fail(u"the exam list did not come"_s);
    for (const exam::ExamModel &exam : exams->state().exams.value_or(QList<exam::ExamModel>()))
        if (exam.id == examId)
            exams->selectExam(exam);
    exam::Application::loadRoot(engine);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        fail(u"the main window did not load"_s);
    window->resize(size);
    container.read(exam::routerProvider)->go(route);
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    QLoggingCategory::setFilterRules(u"exam.info=false"_s);
    // Settings and caches of this run stay out of the user's.
    QTemporaryDir home;
    exam::bench::keepOutOfUsersHome(home);

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"floor"_s, u"A bare window with the same animations instead of the client."_s});
    parser.addOption({u"indicators"_s, u"Busy indicators of the bare window."_s, u"N"_s, u"2"_s});
    parser.addOption({u"route"_s, u"The client's page."_s, u"ROUTE"_s, u"/home/waitingPageMobileRoute"_s});
    parser.addOption({u"exam"_s, u"The demo exam selected."_s, u"ID"_s, u"101"_s});
    parser.addOption({u"width"_s, u"Window width."_s, u"PX"_s, u"600"_s});
    parser.addOption({u"height"_s, u"Window height."_s, u"PX"_s, u"900"_s});
    parser.addOption({u"settle"_s, u"Seconds before measuring."_s, u"S"_s, u"3"_s});
    parser.addOption({u"seconds"_s, u"Seconds measured."_s, u"S"_s, u"5"_s});
    parser.addOption({u"fps"_s, u"Swaps a second (0: as many as it can)."_s, u"N"_s, u"60"_s});
    parser.addOption({u"service-dir"_s, u"The exam service to start."_s, u"DIR"_s, QStringLiteral(EXAM_SERVICE_DIR)});
    parser.process(app);
    const QSize size(parser.value(u"width"_s).toInt(), parser.value(u"height"_s).toInt());
    const int fps = parser.value(u"fps"_s).toInt();

    std::unique_ptr<SignedInClient> client;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    if (parser.isSet(u"floor"_s)) {
        // Drawn by the back end the client would pick on this machine.
        exam::SceneBackend().choose();
        window = floorWindow(engine, parser.value(u"indicators"_s).toInt(), size);
    } else {
        exam::Application::prepare();
        exam::SceneBackend().choose();
        client = std::make_unique<SignedInClient>(parser.value(u"service-dir"_s), u"1234567890"_s);
        if (!client->failure().isEmpty())
            fail(client->failure());
        window = clientWindow(*client, engine, parser.value(u"route"_s), parser.value(u"exam"_s).toInt(), size);
    }
    if (fps > 0)
        new SwapPacer(window, fps);
    // Counted on the thread that swaps.
    std::atomic<int> frames = 0;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&] { ++frames; }, Qt::DirectConnection);

    waitFor([] { return false; }, int(parser.value(u"settle"_s).toDouble() * 1000));
    const QSGRendererInterface::GraphicsApi api = window->rendererInterface()->graphicsApi();
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("graphics_api: %s\n", api == QSGRendererInterface::Software ? "software" : "hardware");

    QElapsedTimer wall;
    const double cpuFrom = processCpuSeconds();
    const int framesFrom = frames.load();
    wall.start();
    waitFor([] { return false; }, int(parser.value(u"seconds"_s).toDouble() * 1000));
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::printf("cpu_percent: %.1f\n", (processCpuSeconds() - cpuFrom) / seconds * 100);
    std::printf("frames_per_second: %.1f\n", double(frames.load() - framesFrom) / seconds);
    std::fflush(stdout);
    return 0;
}
