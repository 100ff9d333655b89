// The proctor console under oversized answers. Starts the local exam service,
// gives the active demo exam a few examinees and the first of them one alert
// whose evidence is --pictures pictures and --videos videos, each of which
// the service answers with --evidence-mib MiB (no length announced, so the
// client reads up to its bound), then, on a live report about the examinee,
// answers their first alert page with --reports reports. Prints:
//   rss_start_mb             resident memory with the console open
//   evidence_peak_rss_mb     the peak while the evidence downloads run
//   evidence_stall_ms        the longest the UI thread's event loop did not
//                            turn meanwhile
//   evidence_rss_mb          resident memory once they have all ended
//   evidence_held_peak_mb    the most answer bytes the HTTP client held in
//                            memory at once meanwhile
//   reports_rows             rows of the alert list after the long page
//   reports_stall_ms         the longest stall while it is read and shown
//   reports_peak_rss_mb      the peak meanwhile
//   final_rss_mb             resident memory two seconds later
// The window is offscreen, drawn by the software renderer.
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
#include "shared/http/HttpClient.h"
#include "shared/http/HttpProviders.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;
using exam::bench::LocalExamService;
using exam::bench::SignedInClient;
using exam::bench::StallMonitor;
using exam::bench::statusMegabytes;
using exam::bench::visibleNamed;
using exam::bench::waitFor;

namespace {

constexpr qint64 examId = 101;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "console_evidence_bench: %s\n", qPrintable(what));
    std::exit(1);
}

int rowCount(QQuickItem *view)
{
    return view ? view->property("count").toInt() : 0;
}

// `count` alerts about `studentId`, in the service's own shape.
QJsonArray reportList(int count, int studentId)
{
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{
            {u"id"_s, u"long-%1"_s.arg(i)},
            {u"examId"_s, examId},
            {u"studentId"_s, studentId},
            {u"type"_s, u"tab_switch"_s},
            {u"severity"_s, u"high"_s},
            {u"details"_s, u"هشدار شماره %1 از صفحهٔ بلند"_s.arg(i + 1)},
            {u"source"_s, u"behavior_analysis"_s},
            {u"acknowledged"_s, false},
            {u"resolved"_s, false},
            {u"evidence"_s, QJsonObject{{u"results"_s, QJsonArray{QJsonObject{{u"embeddingId"_s, 20000 + i}}}}}},
            {u"createdAt"_s, at},
            {u"updatedAt"_s, at}});
    }
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    QLoggingCategory::setFilterRules(u"exam.info=false\nexam.warning=false\nexam.socketio.warning=false"_s);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    // Settings, caches and evidence videos of this run stay out of the user's.
    QTemporaryDir home;
    exam::bench::keepOutOfUsersHome(home);

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"pictures"_s, u"Evidence pictures of the alert."_s, u"N"_s, u"24"_s});
    parser.addOption({u"videos"_s, u"Evidence videos of the alert."_s, u"N"_s, u"3"_s});
    parser.addOption({u"evidence-mib"_s, u"Size of each evidence answer."_s, u"MIB"_s, u"1024"_s});
    parser.addOption({u"reports"_s, u"Reports in the long alert page."_s, u"N"_s, u"5000"_s});
    parser.addOption({u"service-dir"_s, u"The exam service to start."_s, u"DIR"_s, QStringLiteral(EXAM_SERVICE_DIR)});
    parser.process(app);
    const int pictures = parser.value(u"pictures"_s).toInt();
    const int videos = parser.value(u"videos"_s).toInt();
    const qint64 evidenceBytes = parser.value(u"evidence-mib"_s).toLongLong() * 1024 * 1024;
    const int reports = parser.value(u"reports"_s).toInt();

    exam::Application::prepare();
    exam::SceneBackend().choose();
    SignedInClient client(parser.value(u"service-dir"_s), u"3234567890"_s);
    if (!client.failure().isEmpty())
        fail(client.failure());
    LocalExamService &service = client.service();
    const QString worldPath = u"sessions/%1/"_s.arg(client.world().id);
    const QJsonObject load = service
                                 .call("POST", worldPath + u"environment/console-load"_s,
                                       {{u"examinees"_s, 3}, {u"alerts"_s, 0}})
                                 .toObject();
    const int studentId = load.value(u"studentId"_s).toInt();
    if (studentId == 0)
        fail(u"the exam service did not seed the console"_s);

    // One alert with the evidence, each piece answered far past any bound.
    QJsonArray results;
    QJsonArray videoIds;
    QStringList evidencePaths;
    for (int i = 0; i < pictures; ++i) {
        results.append(QJsonObject{{u"embeddingId"_s, 9000 + i}});
        evidencePaths << u"/storage/download/%1"_s.arg(9000 + i);
    }
    for (int i = 0; i < videos; ++i) {
        videoIds.append(9500 + i);
        evidencePaths << u"/storage/download/%1"_s.arg(9500 + i);
    }
    service.call("POST", worldPath + u"environment/reports"_s,
                 {{u"examId"_s, examId},
                  {u"studentId"_s, studentId},
                  {u"type"_s, u"multiple_faces_detected"_s},
                  {u"severity"_s, u"critical"_s},
                  {u"details"_s, u"evidence"_s},
                  {u"evidence"_s, QJsonObject{{u"results"_s, results}, {u"videoId"_s, videoIds}}}});
    for (const QString &path : std::as_const(evidencePaths))
        service.call("POST", worldPath + u"scenarios"_s,
                     {{u"path"_s, path},
                      {u"fault"_s, QJsonObject{{u"kind"_s, u"huge"_s},
                                               {u"bytes"_s, double(evidenceBytes)},
                                               {u"declareLength"_s, qEnvironmentVariableIsSet("DECLARE")}}}});

    exam::ProviderContainer &container = client.container();
    QQmlApplicationEngine engine;
    QQuickWindow *window = client.openConsole(engine, examId);
    if (!window)
        fail(client.failure());
    if (!waitFor([&] { return rowCount(visibleNamed(window->contentItem(), u"examineeGrid"_s)) > 0; }, 30000))
        fail(u"the grid did not show"_s);
    container.read(exam::examineeGridProvider)->select(0);
    QQuickItem *list = nullptr;
    if (!waitFor(
            [&] {
                list = visibleNamed(window->contentItem(), u"alertRows"_s);
                return rowCount(list) > 0;
            },
            30000))
        fail(u"the alert list did not show"_s);
    waitFor([] { return false; }, 1000);
    std::printf("rss_start_mb: %.1f\n", statusMegabytes("VmRSS:"));
    std::fflush(stdout);

    // The alert opened: its evidence downloads, each until the client stops it.
    QQuickItem *header = visibleNamed(list, u"alertCard0"_s);
    if (!header)
        fail(u"no alert card"_s);
    service.call("DELETE", worldPath + u"log"_s);
    exam::HttpClient *http = container.read(exam::httpProvider);
    http->resetPeakHeldBytes();
    exam::bench::resetPeakMemory();
    StallMonitor stalls(2);
    stalls.start();
    header->parentItem()->setProperty("expanded", true);
    const auto evidenceDone = [&] {
        int ended = 0;
        for (const QJsonValue entry : service.call("GET", worldPath + u"log"_s).toArray())
            if (evidencePaths.contains(entry[u"path"_s].toString()) && entry[u"clientClosed"_s].toBool())
                ++ended;
        return ended;
    };
    for (int ended = 0; ended < evidencePaths.size();) {
        if (!waitFor([] { return false; }, 500))
            ended = evidenceDone();
        static int rounds = 0;
        if (++rounds > 1200)
            fail(u"the evidence downloads did not end (%1 of %2)"_s.arg(ended).arg(evidencePaths.size()));
    }
    std::printf("evidence_answers: %lld\n", qint64(evidencePaths.size()));
    std::printf("evidence_stall_ms: %.1f\n", stalls.stop());
    std::printf("evidence_peak_rss_mb: %.1f\n", statusMegabytes("VmHWM:"));
    waitFor([] { return false; }, 1000);
    std::printf("evidence_rss_mb: %.1f\n", statusMegabytes("VmRSS:"));
    std::printf("evidence_held_peak_mb: %.1f\n", double(http->peakHeldBytes()) / (1024 * 1024));
    std::fflush(stdout);

    // The next alert page answers with a long list.
    service.call("POST", worldPath + u"scenarios"_s,
                 {{u"path"_s, u"/environment/admin/exam/%1/reports"_s.arg(examId)},
                  {u"status"_s, 200},
                  {u"body"_s, QJsonObject{{u"total"_s, reports}, {u"data"_s, reportList(reports, studentId)}}}});
    exam::bench::resetPeakMemory();
    stalls.start();
    const int before = rowCount(list);
    // A live report about the examinee: the console reads their first page again.
    service.call("POST", worldPath + u"environment/live-report"_s,
                 {{u"examId"_s, examId},
                  {u"studentId"_s, studentId},
                  {u"type"_s, u"tab_switch"_s},
                  {u"severity"_s, u"high"_s},
                  {u"source"_s, u"behavior_analysis"_s},
                  {u"details"_s, u"live"_s}});
    waitFor([&] { return rowCount(list) > before + 1; }, 60000);
    waitFor([] { return false; }, 1000);
    std::printf("reports_rows: %d\n", rowCount(list));
    std::printf("reports_stall_ms: %.1f\n", stalls.stop());
    std::printf("reports_peak_rss_mb: %.1f\n", statusMegabytes("VmHWM:"));
    waitFor([] { return false; }, 2000);
    std::printf("final_rss_mb: %.1f\n", statusMegabytes("VmRSS:"));
    std::fflush(stdout);
    return 0;
}
