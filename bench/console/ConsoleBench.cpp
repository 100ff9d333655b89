// The proctor console under load. Starts the local exam service, gives the
// active demo exam's group N examinees and the first of them M alerts, signs
// the administrator demo user in, opens the console of that exam and prints:
//   tiles, alerts            rows of the examinee grid and of the alert list
//   grid_frame_*_ms          frames while the examinee grid (no side pane)
//                            scrolls from top to bottom
//   alerts_frame_*_ms        the same for the alert list of the selected
//                            examinee, every alert loaded
//                            (*: mean, p95, max; a frame is moving the view
//                            plus drawing the next frame, from the window's
//                            update request to its swap)
//   scroll_stall_ms          the longest the UI thread's event loop did not
//                            turn during both scrolls
//   rss_mb, peak_rss_mb      resident memory once everything is loaded, and
//                            its peak over the run
//   live_reports             live reports sent, one every --interval-ms
//                            (half about the selected examinee)
//   live_rest_calls          REST requests of the client from the first live
//                            report until none came for two seconds; of
//                            them alert pages (page 1, later pages), grouped
//                            loads and any other calls (with their paths)
//   live_stall_ms            the longest stall over that span
//   floor_grid_frame_*_ms    the same for a bare GridView of as many plain
//                            tiles of the same size in a window of its own:
//                            what scrolling costs with nothing of ours in it
//   grid_to_floor_ratio      the grid's mean frame over the floor's
// The two grids scroll in turn, --rounds times each, and their frames are
// pooled, so that a busy machine weighs on both alike.
// The window is a real one on the desktop's display (OpenGL where there is
// one), or with --offscreen an offscreen one drawn by the software renderer,
// which draws no layers or shader effects. Frames are drawn on the main
// thread (QSG_RENDER_LOOP=basic unless set).
#include "Application.h"
#include "LocalExamService.h"
#include "ProcessMemory.h"
#include "RunHome.h"
#include "SceneBackend.h"
#include "SceneItems.h"
#include "SignedInClient.h"
#include "StallMonitor.h"

#include "core/providers/ProviderContainer.h"
#include "features/console/ConsoleProviders.h"
#include "features/console/domain/ExamineeGrid.h"
#include "features/console/domain/ExamineePane.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>

using namespace Qt::StringLiterals;
using exam::bench::LocalExamService;
using exam::bench::SignedInClient;
using exam::bench::StallMonitor;
using exam::bench::statusMegabytes;
using exam::bench::visibleNamed;
using exam::bench::waitFor;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "console_bench: %s\n", qPrintable(what));
    std::exit(1);
}

// When the window last began to handle an update request: the start of the
// frame it draws next.
class FrameStart : public QObject
{
public:
    explicit FrameStart(QQuickWindow *window)
    {
        _clock.start();
        window->installEventFilter(this);
    }
    qint64 at() const { return _at; }
    qint64 now() const { return _clock.nsecsElapsed(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            _at = _clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer _clock;
    qint64 _at = -1;
};

struct FrameTimes
{
    double mean = 0;
    double p95 = 0;
    double max = 0;
    int frames = 0;
};

// Scrolls `view` from its top to its end, `stepPx` per frame, and times
// each frame: moving the view, then drawing from the update request to the
// swap (so the platform's wait before it asks for the frame is left out).
QList<double> scrollThrough(QQuickWindow *window, QQuickItem *view, qreal stepPx)
{
    FrameStart start(window);
    qint64 swappedAt = -1;
    const QMetaObject::Connection swaps = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                                           [&] { swappedAt = start.now(); });
    QList<double> times;
    view->setProperty("contentY", 0);
    for (qreal y = stepPx;; y += stepPx) {
        const qreal end = std::max<qreal>(0, view->property("contentHeight").toReal() - view->height());
        if (y - stepPx >= end)
            break;
        const qint64 moveFrom = start.now();
        view->setProperty("contentY", std::min(y, end));
        const qint64 moved = start.now() - moveFrom;
        swappedAt = -1;
        window->requestUpdate();
        if (!waitFor([&] { return swappedAt >= 0; }, 10000))
            break;
        times.append(double(moved + (swappedAt - start.at())) / 1e6);
    }
    QObject::disconnect(swaps);
    return times;
}

FrameTimes summary(QList<double> times)
{
    FrameTimes result;
    result.frames = int(times.size());
    if (times.isEmpty())
        return result;
    std::sort(times.begin(), times.end());
    result.mean = std::accumulate(times.cbegin(), times.cend(), 0.0) / double(times.size());
    result.p95 = times.at(std::min<qsizetype>(times.size() - 1, qsizetype(double(times.size()) * 0.95)));
    result.max = times.last();
    return result;
}

void print(const char *name, const FrameTimes &times)
{
    std::printf("%s_frames: %d\n", name, times.frames);
    std::printf("%s_frame_mean_ms: %.2f\n", name, times.mean);
    std::printf("%s_frame_p95_ms: %.2f\n", name, times.p95);
    std::printf("%s_frame_max_ms: %.2f\n", name, times.max);
}

int rowCount(QQuickItem *view)
{
    return view ? view->property("count").toInt() : 0;
}

// A bare GridView of `tiles` plain tiles (a rounded rectangle and a line of
// text each) with the client grid's size and cells, in a window of its own.
QQuickWindow *floorGrid(QQmlEngine &engine, int tiles, QQuickItem *like)
{
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "Window {\n"
                                        "  id: root\n"
                                        "  property alias grid: grid\n"
                                        "  property int tiles\n"
                                        "  property real cellWidth\n"
                                        "  property real cellHeight\n"
                                        "  visible: true\n"
                                        "  GridView {\n"
                                        "    id: grid\n"
                                        "    anchors.fill: parent\n"
                                        "    clip: true\n"
                                        "    model: tiles\n"
                                        "    cellWidth: root.cellWidth\n"
                                        "    cellHeight: root.cellHeight\n"
                                        "    delegate: Rectangle {\n"
                                        "      required property int index\n"
                                        "      width: GridView.view.cellWidth - 8\n"
                                        "      height: GridView.view.cellHeight - 8\n"
                                        "      radius: 12\n"
                                        "      color: \"#eef\"\n"
                                        "      Text { anchors.centerIn: parent; text: \"Examinee \" + index }\n"
                                        "    }\n"
                                        "  }\n"
                                        "}\n"),
                      QUrl(u"floor.qml"_s));
    auto *window = qobject_cast<QQuickWindow *>(
        component.createWithInitialProperties({{u"tiles"_s, tiles},
                                               {u"cellWidth"_s, like->property("cellWidth")},
                                               {u"cellHeight"_s, like->property("cellHeight")},
                                               {u"width"_s, like->width()},
                                               {u"height"_s, like->height()}}));
    if (!window)
        fail(component.errorString());
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    // The per-report log lines would measure the terminal, not the client.
    QLoggingCategory::setFilterRules(u"exam.info=false\nexam.warning=false\nexam.socketio.warning=false"_s);
    // Read before the application exists: it picks the platform.
    const bool offscreen = std::any_of(argv + 1, argv + argc,
                                       [](const char *a) { return qstrcmp(a, "--offscreen") == 0; });
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    // Settings and caches of this run stay out of the user's.
    QTemporaryDir home;
    exam::bench::keepOutOfUsersHome(home);

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"examinees"_s, u"Examinees of the exam."_s, u"N"_s, u"200"_s});
    parser.addOption({u"alerts"_s, u"Alerts of the selected examinee."_s, u"N"_s, u"1000"_s});
    parser.addOption({u"step-px"_s, u"Pixels the views scroll per frame."_s, u"PX"_s, u"100"_s});
    parser.addOption({u"live-reports"_s, u"Live reports to send."_s, u"N"_s, u"100"_s});
    parser.addOption({u"interval-ms"_s, u"Time between two live reports."_s, u"MS"_s, u"100"_s});
    parser.addOption({u"rounds"_s, u"Scrolls of each grid, in turn."_s, u"N"_s, u"3"_s});
    parser.addOption({u"offscreen"_s, u"An offscreen window and the software renderer."_s});
    parser.addOption({u"service-dir"_s, u"The exam service to start."_s, u"DIR"_s, QStringLiteral(EXAM_SERVICE_DIR)});
    parser.process(app);
    const int examinees = parser.value(u"examinees"_s).toInt();
    const int alerts = parser.value(u"alerts"_s).toInt();
    const qreal stepPx = parser.value(u"step-px"_s).toDouble();
    const int liveReports = parser.value(u"live-reports"_s).toInt();
    const int intervalMs = parser.value(u"interval-ms"_s).toInt();
    const int rounds = std::max(1, parser.value(u"rounds"_s).toInt());

    exam::Application::prepare();
    // What the client picks before its first window (Application::prepareRoot).
    exam::SceneBackend().choose();
    exam::bench::resetPeakMemory();
    SignedInClient client(parser.value(u"service-dir"_s), u"3234567890"_s);
    if (!client.failure().isEmpty())
        fail(client.failure());
    LocalExamService &service = client.service();
    const QString worldPath = u"sessions/%1/"_s.arg(client.world().id);
    const QJsonObject load = service
                                 .call("POST", worldPath + u"environment/console-load"_s,
                                       {{u"examinees"_s, examinees}, {u"alerts"_s, alerts}})
                                 .toObject();
    if (load.value(u"examinees"_s).toInt() != examinees)
        fail(u"the exam service did not seed the console"_s);
    const int selectedId = load.value(u"studentId"_s).toInt();

    exam::ProviderContainer &container = client.container();
    QQmlApplicationEngine engine;
    // The console of the active demo exam.
    QQuickWindow *window = client.openConsole(engine, 101);
    if (!window)
        fail(client.failure());
    QQuickItem *grid = nullptr;
    if (!waitFor(
            [&] {
                grid = visibleNamed(window->contentItem(), u"examineeGrid"_s);
                return rowCount(grid) == examinees;
            },
            30000))
        fail(u"the grid did not show %1 tiles (%2)"_s.arg(examinees).arg(rowCount(grid)));
    waitFor([] { return false; }, 1000); // the tiles' pictures
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("tiles: %d\n", rowCount(grid));

    std::unique_ptr<QQuickWindow> floor(floorGrid(engine, examinees, grid));
    waitFor([&] { return floor->isExposed(); }, 5000);
    auto *floorView = floor->property("grid").value<QQuickItem *>();
    StallMonitor stalls(2);
    QList<double> gridTimes;
    QList<double> floorTimes;
    double scrollStallMs = 0;
    for (int round = 0; round < rounds; ++round) {
        floorTimes += scrollThrough(floor.get(), floorView, stepPx);
        stalls.start();
        gridTimes += scrollThrough(window, grid, stepPx);
        scrollStallMs = std::max(scrollStallMs, stalls.stop());
    }
    floor.reset();
    const FrameTimes gridSummary = summary(gridTimes);
    const FrameTimes floorSummary = summary(floorTimes);
    print("grid", gridSummary);
    print("floor_grid", floorSummary);
    if (floorSummary.mean > 0)
        std::printf("grid_to_floor_ratio: %.2f\n", gridSummary.mean / floorSummary.mean);
    std::fflush(stdout);

    // The first examinee, with every alert loaded page by page.
    container.read(exam::examineeGridProvider)->select(0);
    QQuickItem *list = nullptr;
    if (!waitFor(
            [&] {
                list = visibleNamed(window->contentItem(), u"alertRows"_s);
                return rowCount(list) > 0;
            },
            30000))
        fail(u"the alert list did not show"_s);
    auto *pane = container.read(exam::examineePaneProvider);
    for (int count = rowCount(list); count < alerts;) {
        pane->loadMoreAlerts();
        if (!waitFor([&] { return rowCount(list) > count; }, 10000))
            break;
        count = rowCount(list);
    }
    std::printf("alerts: %d\n", rowCount(list));
    waitFor([] { return false; }, 1000);
    stalls.start();
    print("alerts", summary(scrollThrough(window, list, stepPx)));
    scrollStallMs = std::max(scrollStallMs, stalls.stop());
    std::printf("scroll_stall_ms: %.1f\n", scrollStallMs);
    std::printf("rss_mb: %.1f\n", statusMegabytes("VmRSS:"));
    std::printf("peak_rss_mb: %.1f\n", statusMegabytes("VmHWM:"));
    std::fflush(stdout);

    // Live reports, half of them about the selected examinee, on a steady
    // beat; then the calls they caused, once the client has been quiet for
    // two seconds.
    const int otherId = selectedId == 102 ? 101 : 102;
    service.call("DELETE", worldPath + u"log"_s);
    stalls.start();
    QElapsedTimer beat;
    beat.start();
    for (int i = 0; i < liveReports; ++i) {
        waitFor([&] { return beat.elapsed() >= qint64(i) * intervalMs; }, intervalMs * 2);
        service.call("POST", worldPath + u"environment/live-report"_s,
                     {{u"examId"_s, 101},
                      {u"studentId"_s, i % 2 == 0 ? selectedId : otherId},
                      {u"type"_s, u"tab_switch"_s},
                      {u"severity"_s, u"high"_s},
                      {u"source"_s, u"behavior_analysis"_s},
                      {u"details"_s, u"هشدار زنده %1"_s.arg(i + 1)}});
    }
    const double sendingSeconds = double(beat.elapsed()) / 1000;
    QJsonArray log;
    for (qsizetype seen = -1; seen != log.size();) {
        seen = log.size();
        waitFor([] { return false; }, 2000);
        log = service.call("GET", worldPath + u"log"_s).toArray();
    }
    const double liveStallMs = stalls.stop();
    int firstPages = 0;
    int laterPages = 0;
    int grouped = 0;
    QStringList others;
    for (const QJsonValue entry : log) {
        const QString path = entry[u"path"_s].toString();
        if (path == u"/environment/admin/exam/101/reports"_s) {
            const bool first = entry[u"query"_s][u"page"_s].toString() == u"1"_s;
            firstPages += first ? 1 : 0;
            laterPages += first ? 0 : 1;
        } else if (path == u"/environment/admin/exam/101/reports/grouped"_s) {
            ++grouped;
        } else {
            others.append(entry[u"method"_s].toString() + u' ' + path);
        }
    }
    std::printf("live_reports: %d\n", liveReports);
    std::printf("live_seconds: %.1f\n", sendingSeconds);
    std::printf("live_rest_calls: %lld\n", qint64(log.size()));
    std::printf("live_report_first_pages: %d\n", firstPages);
    std::printf("live_report_later_pages: %d\n", laterPages);
    std::printf("live_grouped: %d\n", grouped);
    std::printf("live_other_calls: %lld\n", qint64(others.size()));
    others.removeDuplicates();
    std::printf("live_other_paths: %s\n", qPrintable(others.join(u", "_s)));
    std::printf("live_stall_ms: %.1f\n", liveStallMs);
    std::printf("alerts_after_live: %d\n", rowCount(list));
    std::printf("final_rss_mb: %.1f\n", statusMegabytes("VmRSS:"));
    std::fflush(stdout);
    return 0;
}
