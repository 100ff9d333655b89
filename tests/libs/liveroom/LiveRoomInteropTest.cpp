// Our client and the official JavaScript client (in headless Chromium) in
// one room on the fake server: each renders what the other publishes.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveRoom.h"
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
#include "sdk/LiveSdk.h"
#endif

#include <QDir>
#include <QFile>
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

// The official client, driven by the interop script, which writes its events
// as JSON lines to a file and leaves once a stop file appears. Files rather
// than its input and output, because the Windows build of this test starts
// the Linux node under Wine (by its path, LIVEROOM_NODE), which gives a Linux
// program no pipes to the Windows one. Its folder is under the fake's, named
// by its Linux path, which the Windows program reaches through Wine's Z:
// drive as it is.
class OfficialClient
{
public:
    OfficialClient(const QString &command, const QString &room, const QString &identity, const QStringList &extra = {})
        : _dir(qEnvironmentVariable("LIVEROOM_FAKE_DIR") + QStringLiteral("/official-")
               + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8))
    {
        QDir().mkpath(_dir);
        _process.setProcessChannelMode(QProcess::ForwardedChannels);
        // The publisher's time is bounded only so that a crashed test leaves no
        // client behind; the test's own bound is shorter.
        _process.start(qEnvironmentVariable("LIVEROOM_NODE", QStringLiteral("node")),
                       QStringList{qEnvironmentVariable("LIVEROOM_INTEROP"), command, "--fake-dir",
                                   qEnvironmentVariable("LIVEROOM_FAKE_DIR"), "--room", room, "--identity", identity,
                                   "--events", eventsFile(), "--stop-file", stopFile(), "--lifetime", "900"}
                           + extra);
    }
    ~OfficialClient()
    {
        QFile stop(stopFile());
        stop.open(QIODevice::WriteOnly);
        stop.close();
        // Under Wine the Linux client is no process the program can wait for;
        // it leaves by itself once it sees the stop file.
        if (_process.waitForFinished(15000))
            QDir(_dir).removeRecursively();
        else
            _process.kill();
    }
    // Waits for a line whose "event" is `event` and returns it.
    QJsonObject waitForEvent(const QString &event)
    {
        QJsonObject found;
        exam::testing::waitUntil([&] {
            // Taken before reading, so that the last lines of a client that
            // ended are read.
            const bool ended = _process.state() == QProcess::NotRunning;
            for (const QByteArray &text : newLines()) {
                const auto line = QJsonDocument::fromJson(text).object();
                if (line.value(u"event").toString() == event || line.value(u"event").toString() == u"error") {
                    found = line;
                    return true;
                }
            }
            return ended;
        });
        return found;
    }

private:
    QString eventsFile() const { return _dir + QStringLiteral("/events"); }
    QString stopFile() const { return _dir + QStringLiteral("/stop"); }

    // The whole lines written since the last call.
    QList<QByteArray> newLines()
    {
        QFile file(eventsFile());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(_read))
            return {};
        QByteArray text = file.readAll();
        text.truncate(text.lastIndexOf('\n') + 1);
        _read += text.size();
        QList<QByteArray> lines = text.split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    QString _dir;
    qint64 _read = 0;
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
    // Our microphone is heard: the official client decoded samples of it.
    EXPECT_GT(frames.value(u"audio").toObject().value(u"samples").toDouble(), 0)
        << QJsonDocument(frames.value(u"audio").toObject()).toJson(QJsonDocument::Compact).toStdString();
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
