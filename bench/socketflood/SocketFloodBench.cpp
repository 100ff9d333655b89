// The environment socket against a server that floods it or sends too much.
// Starts the local exam service, connects the proctoring session's socket
// service for one exam and, for each scenario, prints the event loop's
// longest stall and the memory the scenario cost:
//   burst       10,000 "examWarning" events back to back, then a "ping"
//   large_ping  one "ping" with a 5 MB payload, then a small "ping"
//   idle        300 ms of nothing, then the closing ping: for comparison
// Lines, per scenario:
//   <scenario>_handled_ms        until the closing ping was handled
//   <scenario>_longest_stall_ms  the longest the event loop was held by one task
//   <scenario>_peak_growth_mb    peak resident memory above the start's
//   <scenario>_retained_mb       resident memory above the start's at the end
//   <scenario>_reconnections     connections to the namespace beyond the first
//
//   socketflood_bench [--warnings N] [--payload-mb M] [--service-dir DIR]
// Needs node and tools/exam-service's packages.
#include "LocalExamService.h"
#include "ProcessMemory.h"
#include "SignedInClient.h"
#include "StallMonitor.h"

#include "core/providers/ProviderContainer.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using exam::bench::LocalExamService;
using exam::bench::SignedInClient;
using exam::bench::StallMonitor;
using exam::bench::statusMegabytes;
using exam::bench::waitFor;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "socketflood_bench: %s\n", what);
    std::exit(1);
}

struct Scenario
{
    QString name;
    // Asks the service to send what the scenario sends.
    std::function<void()> send;
};

} // namespace

int main(int argc, char **argv)
{
    // The per-event log lines would measure the terminal, not the client.
    QLoggingCategory::setFilterRules(u"exam.info=false\nexam.warning=false\nexam.socketio.warning=false"_s);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"warnings"_s, u"Warnings in the burst."_s, u"N"_s, u"10000"_s});
    parser.addOption({u"payload-mb"_s, u"Size of the large ping."_s, u"M"_s, u"5"_s});
    parser.addOption({u"service-dir"_s, u"The exam service to start."_s, u"DIR"_s, QStringLiteral(EXAM_SERVICE_DIR)});
    parser.process(app);
    const int warnings = parser.value(u"warnings"_s).toInt();
    const int payloadBytes = parser.value(u"payload-mb"_s).toInt() * 1024 * 1024;

    SignedInClient client(parser.value(u"service-dir"_s), u"1234567890"_s);
    if (!client.failure().isEmpty())
        fail(qPrintable(client.failure()));
    LocalExamService &service = client.service();
    const QString &id = client.world().id;
    exam::ProviderContainer &container = client.container();
    exam::ExamModel exam;
    exam.id = 42;
    container.read(exam::examProviderProvider)->selectExam(exam);
    auto listening = container.listen(exam::environmentSocketServiceProvider, [] {});
    auto *socket = listening.get<exam::EnvironmentSocketService>();
    socket->connect(u"42"_s);
    if (!waitFor([&] { return socket->state().socketState == exam::EnvSocketStateEnum::connected; }, 15000))
        fail("the socket did not connect");
    const QString environment = u"sessions/%1/environment/"_s.arg(id);
    auto connects = [&] {
        int count = 0;
        for (const QJsonValue entry : service.call("GET", environment + u"socket-log"_s).toArray())
            count += entry[u"type"_s] == u"connect"_s;
        return count;
    };
    auto closingPing = [](const QString &mark) {
        return QJsonObject{{u"event"_s, u"ping"_s}, {u"args"_s, QJsonArray{QJsonObject{{u"mark"_s, mark}}}}};
    };

    const QList<Scenario> scenarios{
        // The same measures with nothing but the closing ping: what the
        // machine itself adds (a busy machine stalls every process a little).
        {u"idle"_s,
         [&] {
             waitFor([] { return false; }, 300);
             service.call("POST", environment + u"emit"_s, closingPing(u"idle"_s));
         }},
        {u"burst"_s,
         [&] {
             service.call("POST", environment + u"burst"_s,
                          {{u"event"_s, u"examWarning"_s},
                           {u"count"_s, warnings},
                           {u"args"_s, QJsonArray{QJsonObject{{u"actionType"_s, u"warning"_s},
                                                              {u"severity"_s, u"high"_s},
                                                              {u"message"_s, u"لطفاً به صفحه نگاه کنید"_s}}}},
                           {u"numberField"_s, u"id"_s},
                           {u"then"_s, closingPing(u"burst"_s)}});
         }},
        {u"large_ping"_s,
         [&] {
             service.call("POST", environment + u"emit-large"_s, {{u"event"_s, u"ping"_s}, {u"bytes"_s, payloadBytes}});
             service.call("POST", environment + u"emit"_s, closingPing(u"large"_s));
         }},
    };

    // Every millisecond: the stalls are measured to the millisecond.
    StallMonitor monitor(1);
    for (const Scenario &scenario : scenarios) {
        waitFor([] { return false; }, 500); // let the previous scenario's leftovers go
        const qint64 pingsBefore = socket->state().pingCount;
        const int connectsBefore = connects();
        const double startMb = statusMegabytes("VmRSS:");
        if (!exam::bench::resetPeakMemory())
            fail("cannot reset the peak resident size (/proc/self/clear_refs)");
        QElapsedTimer handled;
        handled.start();
        monitor.start();
        scenario.send();
        if (!waitFor([&] { return socket->state().pingCount > pingsBefore; }, 120000))
            fail("the closing ping was never handled");
        const double handledMs = double(handled.nsecsElapsed()) / 1e6;
        const double stallMs = monitor.stop();
        const double peakMb = statusMegabytes("VmHWM:");
        const double endMb = statusMegabytes("VmRSS:");
        const QByteArray name = scenario.name.toUtf8();
        std::printf("%s_handled_ms: %.1f\n", name.constData(), handledMs);
        std::printf("%s_longest_stall_ms: %.1f\n", name.constData(), stallMs);
        std::printf("%s_peak_growth_mb: %.1f\n", name.constData(), peakMb - startMb);
        std::printf("%s_retained_mb: %.1f\n", name.constData(), endMb - startMb);
        std::printf("%s_reconnections: %d\n", name.constData(), connects() - connectsBefore);
    }
    std::printf("warnings_kept: %lld\n", static_cast<long long>(socket->state().warnings.size()));
    std::fflush(stdout);
    listening.release();
    return 0;
}
