// Join and first-frame times of our client and of the official client
// against the same fake server, and our client's cost while publishing.
// Built for Linux with either room, and for Windows (run under Wine by
// run-windows.sh), where the official client is still the Linux one.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveRoom.h"
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
#include "sdk/LiveSdk.h"
#endif

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QVideoSink>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 7;
// How the room measured here is named in the figures: the SDK room's
// figures (the official client's of the same runs too) start with "sdk_",
// under Wine with "wine_sdk_".
#if defined(Q_OS_WIN)
constexpr auto Ours = "wine_sdk";
constexpr auto Prefix = "wine_sdk_";
#elif defined(EXAM_LIVEROOM_SDK)
constexpr auto Ours = "sdk";
constexpr auto Prefix = "sdk_";
#else
constexpr auto Ours = "ours";
constexpr auto Prefix = "";
#endif

LiveRoomOptions options()
{
    LiveRoomOptions o;
    o.cameraCaptureSize = QSize(640, 480);
    o.cameraCaptureFps = 15;
    o.cameraMaxFps = 15;
    o.audioOutput = QStringLiteral("fakesink sync=false");
    return o;
}

bool waitFor(QSignalSpy &spy, int ms)
{
    QDeadlineTimer deadline(ms);
    while (spy.isEmpty() && !deadline.hasExpired())
        spy.wait(int(std::max<qint64>(1, deadline.remainingTime())));
    return !spy.isEmpty();
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

#ifdef Q_OS_WIN
double cpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return -1;
    auto seconds = [](const FILETIME &t) { return double((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}

// The working set: Wine answers no private-bytes figure.
double residentMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1;
    return double(counters.WorkingSetSize) / 1048576.0;
}
#else
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
#endif

// Processor seconds of another process, from its Linux /proc/<pid>/stat
// (LIVEROOM_BENCH_SERVER_STAT, clock ticks per second in
// LIVEROOM_BENCH_SERVER_TICKS): under Wine, the Wine server, which does part
// of every wait and message of the program on its behalf. Negative without.
double serverCpuSeconds()
{
    QString path = qEnvironmentVariable("LIVEROOM_BENCH_SERVER_STAT");
    if (path.isEmpty())
        return -1;
#ifdef Q_OS_WIN
    path.prepend(u"Z:"_s); // Wine's drive for the Linux root
#endif
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis, from the state on:
    // user and system time are the 12th and 13th of them.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = qEnvironmentVariableIntValue("LIVEROOM_BENCH_SERVER_TICKS");
    if (fields.size() < 13 || ticks <= 0)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// Times from the start of a join, in milliseconds; negative when the event
// never came.
struct JoinTimes
{
    double signalMs = -1; // the server's join reply
    double joinMs = -1;   // the room reported connected
    double frameMs = -1;  // the first remote video frame reaching the video sink
};

// Our client joins the room and waits for the publisher's first frame. Each
// time is taken as the signal is emitted, not when the wait notices it.
bool measureOurs(FakeLiveKit &fake, const QString &room, int run, JoinTimes *times)
{
    LiveRoom viewer(options());
    QVideoSink sink;
    QElapsedTimer clock;
    const auto elapsedMs = [&clock] { return double(clock.nsecsElapsed()) / 1e6; };
    QObject::connect(&viewer, &LiveRoom::connected, &viewer, [&] {
        // The room is connected on the server's join reply: it opens no peer
        // connection before it publishes or is offered tracks.
        times->joinMs = elapsedMs();
    });
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&] {
        if (times->frameMs < 0)
            times->frameMs = elapsedMs();
    });
    QObject::connect(&viewer, &LiveRoom::trackSubscribed, &sink, [&](LiveTrackPublication *publication) {
        if (publication->kind() == LiveTrackPublication::Kind::Video)
            publication->setVideoSink(&sink);
    });
    const QString token = fake.token(room, u"ours-%1"_s.arg(run));
    clock.start();
    viewer.connectToRoom(fake.roomUrl(), token);
    testing::waitUntil([times] { return times->frameMs >= 0; });
    viewer.disconnectFromRoom();
    return times->joinMs >= 0 && times->frameMs >= 0;
}

// The official client in headless Chromium; its times are taken inside the
// page, so the browser's start is not counted. Its answer goes to a file:
// under Wine the Linux node is started by its path (LIVEROOM_NODE) and gives
// the Windows program neither pipes nor an end to wait for.
bool measureOfficial(const QString &room, int run, JoinTimes *times)
{
    const QString events = qEnvironmentVariable("LIVEROOM_FAKE_DIR") + u"/bench-official-%1.json"_s.arg(run);
    QFile::remove(events);
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedChannels);
    node.start(qEnvironmentVariable("LIVEROOM_NODE", u"node"_s),
               {qEnvironmentVariable("LIVEROOM_INTEROP"), u"measure"_s, u"--fake-dir"_s,
                qEnvironmentVariable("LIVEROOM_FAKE_DIR"), u"--room"_s, room, u"--identity"_s,
                u"official-%1"_s.arg(run), u"--events"_s, events});
    QJsonObject answer;
    const bool answered = testing::waitUntil([&] {
        QFile file(events);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const auto o = QJsonDocument::fromJson(line).object();
            if (o.value(u"event").toString() == u"measured" || o.value(u"event").toString() == u"error") {
                answer = o;
                return true;
            }
        }
        return false;
    });
    node.waitForFinished(5000);
    QFile::remove(events);
    if (!answered || answer.value(u"event").toString() != u"measured")
        return false;
    times->signalMs = answer.value(u"signal_ms").toDouble();
    times->joinMs = answer.value(u"join_ms").toDouble();
    times->frameMs = answer.value(u"first_frame_ms").toDouble();
    return true;
}

void print(const char *name, double value)
{
    std::printf("%s%s: %.1f\n", Prefix, name, value);
}

// A figure of the room measured here ("ours_join_ms", "sdk_join_ms").
void printOurs(const char *name, double value)
{
    std::printf("%s_%s: %.1f\n", Ours, name, value);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
    // The build's copy; the Windows build finds it beside the program.
    LiveSdk::setLibraryPath(QStringLiteral(EXAM_LIVEKIT_FFI_LIBRARY));
#endif
    FakeLiveKit fake;
    const QString room = QStringLiteral("bench");

    // The publisher: our client with a 640x480 test source at 15 frames/s.
    LiveRoom publisher(options());
    publisher.setMediaSources(std::make_shared<LiveTestMediaSources>());
    QSignalSpy connected(&publisher, &LiveRoom::connected);
    QSignalSpy published(&publisher, &LiveRoom::localTrackPublished);
    publisher.connectToRoom(fake.roomUrl(), fake.token(room, QStringLiteral("publisher")));
    if (!waitFor(connected, 10000)) {
        std::fprintf(stderr, "publisher could not join\n");
        return 1;
    }
    publisher.localParticipant()->setCameraEnabled(true);
    publisher.localParticipant()->setMicrophoneEnabled(true);
    QDeadlineTimer ready(10000);
    while (published.count() < 2 && !ready.hasExpired())
        published.wait(500);

    // Publishing cost, measured alone before any viewer joins.
    QSignalSpy settle(&publisher, &LiveRoom::tokenRefreshed);
    settle.wait(2000);
    const double cpuBefore = cpuSeconds();
    const double serverBefore = serverCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    settle.wait(10000);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpuShare = 100.0 * (cpuSeconds() - cpuBefore) / seconds;
    const double serverAfter = serverCpuSeconds();
    const double memory = residentMegabytes();
    // Publishing alone, for comparing builds side by side in one session.
    if (app.arguments().contains(u"--publish-only"_s)) {
        print("publish_cpu_percent_of_one_core", cpuShare);
        if (serverBefore >= 0 && serverAfter >= 0)
            print("publish_server_cpu_percent_of_one_core", 100.0 * (serverAfter - serverBefore) / seconds);
        print("publish_memory_mb", memory);
        publisher.disconnectFromRoom();
        return 0;
    }

    // Alternating runs, so that both clients see the same machine load.
    QList<double> oursJoin, oursFrame, officialSignal, officialJoin, officialFrame;
    for (int run = 0; run < Runs; ++run) {
        JoinTimes ours;
        if (measureOurs(fake, room, run, &ours)) {
            oursJoin << ours.joinMs;
            oursFrame << ours.frameMs;
        }
        JoinTimes official;
        if (measureOfficial(room, run, &official)) {
            officialSignal << official.signalMs;
            officialJoin << official.joinMs;
            officialFrame << official.frameMs;
        }
        std::fprintf(stderr, "run %d: %s join %.1f frame %.1f, official signal %.1f join %.1f frame %.1f\n", run, Ours,
                     ours.joinMs, ours.frameMs, official.signalMs, official.joinMs, official.frameMs);
    }
    std::printf("%sruns: %d\n", Prefix, Runs);
    printOurs("join_ms", median(oursJoin));
    print("official_signal_ms", median(officialSignal));
    print("official_join_ms", median(officialJoin));
    printOurs("first_frame_ms", median(oursFrame));
    print("official_first_frame_ms", median(officialFrame));
    std::printf("%sjoin_ratio: %.3f\n", Prefix, median(oursJoin) / median(officialJoin));
    std::printf("%sjoin_signal_ratio: %.3f\n", Prefix, median(oursJoin) / median(officialSignal));
    std::printf("%sfirst_frame_ratio: %.3f\n", Prefix, median(oursFrame) / median(officialFrame));
    print("publish_cpu_percent_of_one_core", cpuShare);
    if (serverBefore >= 0 && serverAfter >= 0)
        print("publish_server_cpu_percent_of_one_core", 100.0 * (serverAfter - serverBefore) / seconds);
    print("publish_memory_mb", memory);
    publisher.disconnectFromRoom();
    return 0;
}
