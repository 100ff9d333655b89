// What the proctor console costs while it shows one examinee's live room.
// Starts the local exam service (its rooms on the fake LiveKit server that
// room.sh starts), puts the demo examinee in their private room with a
// test-pattern camera (tools/examinee-standin, a process of its own),
// signs the administrator demo user in, opens the console of the active
// demo exam with that examinee selected, and in turn, --rounds times:
//   floor   the console with the room view closed, for --seconds
//   room    the proctor joined, the camera shown, for --seconds
// Prints (medians over the rounds):
//   platform, scene_backend    the window's platform and Qt Quick back end
//   floor_cpu_percent          processor time of the process (every thread)
//                              as a share of one core, room closed
//   room_cpu_percent           the same with the room's camera shown
//   room_over_floor_percent    the difference: what showing the room costs
//   frames_received_per_second frames reaching the view's video sink
//   frames_drawn_per_second    frames the window drew
//   video_size                 the stream's picture size as received
#include "Application.h"
#include "ProcessCpu.h"
#include "RunHome.h"
#include "SceneBackend.h"
#include "SceneItems.h"
#include "SignedInClient.h"

#include "core/providers/ProviderContainer.h"
#include "features/console/room/ExamRoom.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using exam::bench::SignedInClient;
using exam::bench::visibleNamed;
using exam::bench::waitFor;

namespace {

constexpr qint64 examId = 101;
constexpr qint64 examineeId = 101;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "console_room_bench: %s\n", qPrintable(what));
    std::exit(1);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What one window of time cost.
struct Window
{
    double cpuPercent = 0;
    double framesReceived = 0;
    double framesDrawn = 0;
};

// Counts the frames that reach the view and that the window draws.
class FrameCounts : public QObject
{
public:
    FrameCounts(QQuickWindow *window, QVideoSink *sink)
    {
        connect(window, &QQuickWindow::frameSwapped, this, [this] { ++drawn; });
        connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            ++received;
            size = frame.size();
        });
    }
    int received = 0;
    int drawn = 0;
    QSize size;
};

Window measure(FrameCounts &counts, int seconds)
{
    counts.received = 0;
    counts.drawn = 0;
    const double cpuBefore = exam::bench::processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // One timer for the whole window: a polling wait would wake the loop
    // every few milliseconds and count itself.
    QEventLoop span;
    QTimer::singleShot(seconds * 1000, &span, &QEventLoop::quit);
    span.exec();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    return {100.0 * (exam::bench::processCpuSeconds() - cpuBefore) / elapsed, counts.received / elapsed,
            counts.drawn / elapsed};
}

// The stand-in examinee: in their room with the test camera on once it says so.
void startExaminee(QProcess &standIn, const QString &serviceInfo, const QString &cpus, const QString &size, int fps)
{
    QStringList arguments{u"--service-file"_s, serviceInfo,         u"--camera-size"_s, size,
                          u"--camera-fps"_s,   QString::number(fps)};
    QString program = QStringLiteral(EXAM_STANDIN_EXECUTABLE);
    // On cores of its own, so that its encoding does not take the client's.
    if (!cpus.isEmpty()) {
        arguments.prepend(program);
        arguments.prepend(cpus);
        arguments.prepend(u"-c"_s);
        program = u"taskset"_s;
    }
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.start(program, arguments);
    QByteArray said;
    if (!waitFor(
            [&] {
                said += standIn.readAllStandardOutput();
                return said.contains("test camera on") || standIn.state() == QProcess::NotRunning;
            },
            60000)
        || !said.contains("test camera on"))
        fail(u"the examinee stand-in did not join: "_s + QString::fromUtf8(said));
}

QQuickWindow *openConsole(exam::bench::SignedInClient &client, QQmlApplicationEngine &engine)
{
    QQuickWindow *window = client.openConsole(engine, examId);
    if (!window)
        fail(client.failure());
    exam::UserModel examinee;
    examinee.id = examineeId;
    client.container().read(exam::userProviderProvider)->selectUser(examinee);
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    QLoggingCategory::setFilterRules(u"exam.info=false\nexam.warning=false\nexam.socketio.warning=false"_s);
    // Settings and caches of this run stay out of the user's.
    QTemporaryDir home;
    exam::bench::keepOutOfUsersHome(home);

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"seconds"_s, u"Length of each measured window."_s, u"S"_s, u"20"_s});
    parser.addOption({u"rounds"_s, u"Floor and room windows, in turn."_s, u"N"_s, u"3"_s});
    parser.addOption({u"camera-size"_s, u"The examinee's camera picture."_s, u"WxH"_s, u"640x480"_s});
    parser.addOption({u"camera-fps"_s, u"The examinee's camera frames per second."_s, u"N"_s, u"15"_s});
    parser.addOption({u"standin-cpus"_s, u"Cores for the examinee stand-in (taskset -c)."_s, u"LIST"_s});
    parser.addOption({u"service-dir"_s, u"The exam service to start."_s, u"DIR"_s, QStringLiteral(EXAM_SERVICE_DIR)});
    parser.process(app);
    const int seconds = std::max(1, parser.value(u"seconds"_s).toInt());
    const int rounds = std::max(1, parser.value(u"rounds"_s).toInt());
    if (qEnvironmentVariableIsEmpty("LIVEKIT_URL"))
        fail(u"run it through bench/console/room.sh, which starts the fake LiveKit server"_s);

    exam::Application::prepare();
    exam::SceneBackend().choose();
    SignedInClient client(parser.value(u"service-dir"_s), u"3234567890"_s);
    if (!client.failure().isEmpty())
        fail(client.failure());
    QProcess standIn;
    startExaminee(standIn, client.service().infoFile(), parser.value(u"standin-cpus"_s), parser.value(u"camera-size"_s),
                  parser.value(u"camera-fps"_s).toInt());

    QQmlApplicationEngine engine;
    QQuickWindow *window = openConsole(client, engine);
    QQuickItem *view = nullptr;
    if (!waitFor([&] { return (view = visibleNamed(window->contentItem(), u"examRoomView"_s)) != nullptr; }, 30000))
        fail(u"the room view did not show"_s);
    auto *room = view->findChild<exam::ExamRoom *>();
    auto *sink = room ? qobject_cast<QVideoSink *>(room->videoSink()) : nullptr;
    if (!sink)
        fail(u"the room view has no room or no video sink"_s);
    FrameCounts counts(window, sink);
    waitFor([] { return false; }, 3000); // pictures and first loads
    const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("scene_backend: %s\n", software ? "software" : "rhi");
    std::fflush(stdout);

    QList<double> floorCpu, roomCpu, received, drawn, floorDrawn;
    for (int round = 0; round < rounds; ++round) {
        const Window floor = measure(counts, seconds);
        floorCpu << floor.cpuPercent;
        floorDrawn << floor.framesDrawn;
        room->toggleCall();
        if (!waitFor([&] { return room->connected() && room->hasVideo() && counts.received > 10; }, 60000))
            fail(u"the examinee's camera did not show"_s);
        waitFor([] { return false; }, 2000); // the join's animations
        const Window shown = measure(counts, seconds);
        roomCpu << shown.cpuPercent;
        received << shown.framesReceived;
        drawn << shown.framesDrawn;
        std::fprintf(stderr, "round %d: floor %.2f %%, room %.2f %% (%.1f frames/s in, %.1f drawn)\n", round,
                     floor.cpuPercent, shown.cpuPercent, shown.framesReceived, shown.framesDrawn);
        room->toggleCall();
        if (!waitFor([&] { return !room->connected() && !room->loading(); }, 30000))
            fail(u"the proctor did not leave the room"_s);
        waitFor([] { return false; }, 2000);
    }
    std::printf("rounds: %d\n", rounds);
    std::printf("seconds: %d\n", seconds);
    std::printf("video_size: %dx%d\n", counts.size.width(), counts.size.height());
    std::printf("floor_cpu_percent: %.2f\n", median(floorCpu));
    std::printf("room_cpu_percent: %.2f\n", median(roomCpu));
    std::printf("room_over_floor_percent: %.2f\n", median(roomCpu) - median(floorCpu));
    std::printf("frames_received_per_second: %.1f\n", median(received));
    std::printf("frames_drawn_per_second: %.1f\n", median(drawn));
    std::printf("floor_frames_drawn_per_second: %.1f\n", median(floorDrawn));
    std::fflush(stdout);
    standIn.terminate();
    standIn.waitForFinished(5000);
    return 0;
}
