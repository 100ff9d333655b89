// Our client and the official JavaScript client (in headless Chromium) in
// one room on the fake server: each renders what the other publishes.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveRoom.h"
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
#include "sdk/LiveSdk.h"
#endif

#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using Source = LiveTrackPublication::Source;

namespace {

bool reach(QSignalSpy &spy, int count = 1)
{
    return exam::testing::waitUntil([&] { return spy.count() >= count; });
}

QString uniqueRoom()
{
    return QStringLiteral("interop-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

// The official client, driven by the interop script; its stdout is JSON lines.
// The Windows build of this test, under Wine, starts the Linux node by its
// path (LIVEROOM_NODE): Wine runs a Linux program it is asked to start.
class OfficialClient
{
public:
    OfficialClient(const QString &command, const QString &room, const QString &identity, const QStringList &extra = {})
    {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(qEnvironmentVariable("LIVEROOM_NODE", QStringLiteral("node")),
                       QStringList{qEnvironmentVariable("LIVEROOM_INTEROP"), command, "--fake-dir",
                                   qEnvironmentVariable("LIVEROOM_FAKE_DIR"), "--room", room, "--identity", identity}
                           + extra);
    }
    ~OfficialClient()
    {
        _process.closeWriteChannel(); // the publisher leaves when its input ends
        if (!_process.waitForFinished(15000))
            _process.kill();
    }
    // Waits for a line whose "event" is `event` and returns it.
    QJsonObject waitForEvent(const QString &event)
    {
        QJsonObject found;
        exam::testing::waitUntil([&] {
            while (_process.canReadLine()) {
                const auto line = QJsonDocument::fromJson(_process.readLine()).object();
                if (line.value(u"event").toString() == event || line.value(u"event").toString() == u"error") {
                    found = line;
                    return true;
                }
            }
            return _process.state() == QProcess::NotRunning;
        });
        return found;
    }

private:
    QProcess _process;
};

LiveRoomOptions interopOptions()
{
    LiveRoomOptions options;
    options.cameraCaptureSize = QSize(640, 480);
    options.cameraCaptureFps = 15;
    options.cameraMaxFps = 15;
    options.audioOutput = QStringLiteral("fakesink sync=false");
    return options;
}

std::unique_ptr<LiveRoom> join(FakeLiveKit &fake, const QString &room, const QString &identity)
{
    auto r = std::make_unique<LiveRoom>(interopOptions());
    r->setMediaSources(std::make_shared<LiveTestMediaSources>());
    QSignalSpy connected(r.get(), &LiveRoom::connected);
    r->connectToRoom(fake.roomUrl(), fake.token(room, identity));
    EXPECT_TRUE(reach(connected, 1));
    return r;
}

TEST(LiveRoomInteropTest, OfficialClientRendersOurCamera)
{
    FakeLiveKit fake;
    const QString room = uniqueRoom();
    auto examinee = join(fake, room, QStringLiteral("examinee"));
    QSignalSpy published(examinee.get(), &LiveRoom::localTrackPublished);
    ASSERT_TRUE(examinee->localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(examinee->localParticipant()->setMicrophoneEnabled(true));
    ASSERT_TRUE(reach(published, 2));

    OfficialClient proctor(QStringLiteral("subscribe"), room, QStringLiteral("proctor"), {"--frames", "15"});
    const auto frames = proctor.waitForEvent(QStringLiteral("frames"));
    ASSERT_EQ(frames.value(u"event").toString(), QStringLiteral("frames"))
        << frames.value(u"error").toString().toStdString();
    EXPECT_GE(frames.value(u"count").toInt(), 15);
    const auto subscribed = frames.value(u"subscribed").toArray();
    bool camera = false;
    for (const auto &s : subscribed)
        camera |= s.toObject().value(u"source").toString() == u"camera"
                  && s.toObject().value(u"identity").toString() == u"examinee";
    EXPECT_TRUE(camera);
}

TEST(LiveRoomInteropTest, OurClientRendersTheOfficialClientsCamera)
{
    FakeLiveKit fake;
    const QString room = uniqueRoom();
    auto proctor = join(fake, room, QStringLiteral("proctor"));
    QSignalSpy subscribed(proctor.get(), &LiveRoom::trackSubscribed);

    OfficialClient examinee(QStringLiteral("publish"), room, QStringLiteral("examinee"));
    const auto published = examinee.waitForEvent(QStringLiteral("published"));
    ASSERT_EQ(published.value(u"event").toString(), QStringLiteral("published"))
        << published.value(u"error").toString().toStdString();
    ASSERT_TRUE(reach(subscribed, 2));

    auto *remote = proctor->remoteParticipant(QStringLiteral("examinee"));
    ASSERT_NE(remote, nullptr);
    auto *camera = remote->publication(Source::Camera);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(remote->publication(Source::Microphone), nullptr);
    QVideoSink sink;
    camera->setVideoSink(&sink);
    QSignalSpy frames(&sink, &QVideoSink::videoFrameChanged);
    ASSERT_TRUE(reach(frames, 15));
    EXPECT_EQ(sink.videoFrame().size(), QSize(640, 480));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
    // The build's copy; the Windows build finds it beside the program.
    exam::LiveSdk::setLibraryPath(QStringLiteral(EXAM_LIVEKIT_FFI_LIBRARY));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
