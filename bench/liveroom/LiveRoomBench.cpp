// Join and first-frame times of our client and of the official client
// against the same fake server, and our client's cost while publishing.
#include "FakeLiveKit.h"

#include "liveroom/LiveRoom.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTextStream>
#include <QVideoSink>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace exam;

namespace {

constexpr int Runs = 5;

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

// Our client joins the room and waits for the publisher's first frame.
bool measureOurs(FakeLiveKit &fake, const QString &room, int run, double *joinMs, double *frameMs)
{
    LiveRoom viewer(options());
    QVideoSink sink;
    QSignalSpy connected(&viewer, &LiveRoom::connected);
    QSignalSpy frame(&sink, &QVideoSink::videoFrameChanged);
    QObject::connect(&viewer, &LiveRoom::trackSubscribed, &sink, [&](LiveTrackPublication *publication) {
        if (publication->kind() == LiveTrackPublication::Kind::Video)
            publication->setVideoSink(&sink);
    });
    const QString token = fake.token(room, QStringLiteral("ours-%1").arg(run));
    QElapsedTimer clock;
    clock.start();
    viewer.connectToRoom(fake.roomUrl(), token);
    if (!waitFor(connected, 10000))
        return false;
    *joinMs = double(clock.nsecsElapsed()) / 1e6;
    if (!waitFor(frame, 20000))
        return false;
    *frameMs = double(clock.nsecsElapsed()) / 1e6;
    viewer.disconnectFromRoom();
    return true;
}

bool measureOfficial(const QString &room, int run, double *joinMs, double *frameMs)
{
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(QStringLiteral("node"), {qEnvironmentVariable("LIVEROOM_INTEROP"), "measure", "--fake-dir",
                                        qEnvironmentVariable("LIVEROOM_FAKE_DIR"), "--room", room, "--identity",
                                        QStringLiteral("official-%1").arg(run)});
    QDeadlineTimer deadline(90000);
    while (node.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        node.waitForFinished(200);
        QCoreApplication::processEvents(); // the publisher keeps sending meanwhile
    }
    for (const QByteArray &line : node.readAllStandardOutput().split('\n')) {
        const auto o = QJsonDocument::fromJson(line).object();
        if (o.value(u"event").toString() != u"measured")
            continue;
        *joinMs = o.value(u"join_ms").toDouble();
        *frameMs = o.value(u"first_frame_ms").toDouble();
        return true;
    }
    return false;
}

void print(const char *name, double value)
{
    std::printf("%s: %.1f\n", name, value);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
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
    QElapsedTimer wall;
    wall.start();
    settle.wait(10000);
    const double cpuShare = 100.0 * (cpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
    const double memory = residentMegabytes();

    QList<double> oursJoin, oursFrame, officialJoin, officialFrame;
    for (int run = 0; run < Runs; ++run) {
        double join = 0, frame = 0;
        if (measureOurs(fake, room, run, &join, &frame)) {
            oursJoin << join;
            oursFrame << frame;
        }
        if (measureOfficial(room, run, &join, &frame)) {
            officialJoin << join;
            officialFrame << frame;
        }
    }
    print("ours_join_ms", median(oursJoin));
    print("ours_first_frame_ms", median(oursFrame));
    print("official_join_ms", median(officialJoin));
    print("official_first_frame_ms", median(officialFrame));
    std::printf("join_ratio: %.3f\n", median(oursJoin) / median(officialJoin));
    std::printf("first_frame_ratio: %.3f\n", median(oursFrame) / median(officialFrame));
    print("publish_cpu_percent_of_one_core", cpuShare);
    print("publish_memory_mb", memory);
    publisher.disconnectFromRoom();
    return 0;
}
