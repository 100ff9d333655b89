// A room whose server goes away and comes back (the fake's down and up): it
// reconnects meanwhile and rejoins the emptied server, switching a source off
// or leaving meanwhile returns at once, a participant who left
// while the server was down is gone after the rejoin with their tracks (and
// their room, left while it was trying to get back, does not come back
// with the server), and one who stayed is there again with their camera's
// frames.
#include "FakeLiveKit.h"
#include "MustReturn.h"
#include "Wait.h"

#include "liveroom/LiveDeviceMediaSources.h"
#include "liveroom/LiveRoom.h"
#ifdef EXAM_LIVEROOM_SDK
#include "sdk/LiveSdk.h"
#endif

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QUuid>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using namespace Qt::StringLiterals;
using exam::testing::mustReturn;
using exam::testing::waitUntil;
using Source = LiveTrackPublication::Source;
using State = LiveRoom::ConnectionState;

namespace {

LiveRoomOptions testOptions()
{
    LiveRoomOptions options;
    options.cameraCaptureSize = QSize(320, 240);
    options.cameraCaptureFps = 15;
    options.cameraMaxFps = 15;
    options.audioOutput = u"fakesink sync=false"_s;
    return options;
}

class LiveRoomOutageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A failed step may have left the server down for the tests after it.
        fake.post(u"/control/up"_s, {});
    }

    std::unique_ptr<LiveRoom> join(const QString &identity)
    {
        auto r = std::make_unique<LiveRoom>(testOptions());
        r->setMediaSources(sources);
        QSignalSpy connected(r.get(), &LiveRoom::connected);
        r->connectToRoom(fake.roomUrl(), fake.token(room, identity));
        EXPECT_TRUE(waitUntil([&] { return connected.count() > 0; })) << identity.toStdString() << " joins";
        return r;
    }

    // True once `watcher` receives frames of the camera of `identity` in
    // `sink`, whichever publication carries it by then.
    static bool watches(LiveRoom &watcher, const QString &identity, QVideoSink &sink)
    {
        QPointer<LiveTrackPublication> watched;
        qint64 from = 0;
        return waitUntil([&] {
            LiveParticipant *p = watcher.remoteParticipant(identity);
            LiveTrackPublication *camera = p ? p->publication(Source::Camera) : nullptr;
            if (!camera || !camera->hasTrack())
                return false;
            if (camera != watched) {
                watched = camera;
                camera->setVideoSink(&sink);
                from = camera->framesReceived();
            }
            return camera->framesReceived() >= from + 3;
        });
    }

    FakeLiveKit fake;
    const QString room = u"outage-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString stays = u"stays-"_s + room;
    const QString leaves = u"leaves-"_s + room;
    std::shared_ptr<LiveTestMediaSources> sources = std::make_shared<LiveTestMediaSources>();
};

TEST_F(LiveRoomOutageTest, WhoLeftWhileTheServerWasDownIsGoneAfterTheRejoinAndWhoStayedIsWatchedAgain)
{
    auto proctor = join(u"proctor-"_s + room);
    auto stayer = join(stays);
    auto leaver = join(leaves);
    ASSERT_TRUE(stayer->localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(leaver->localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(leaver->localParticipant()->setMicrophoneEnabled(true));
    QVideoSink staysSink;
    QVideoSink leavesSink;
    ASSERT_TRUE(watches(*proctor, stays, staysSink)) << "the proctor watches the first camera";
    ASSERT_TRUE(watches(*proctor, leaves, leavesSink)) << "the proctor watches the second camera";
    const QPointer<LiveParticipant> gone = proctor->remoteParticipant(leaves);
    const QPointer<LiveTrackPublication> goneCamera = gone->publication(Source::Camera);

    QSignalSpy reconnected(proctor.get(), &LiveRoom::reconnected);
    QStringList toldLeft;
    QObject::connect(proctor.get(), &LiveRoom::participantDisconnected, proctor.get(),
                     [&](LiveParticipant *p) { toldLeft << p->identity(); });
    QStringList toldUnpublished;
    QObject::connect(proctor.get(), &LiveRoom::trackUnpublished, proctor.get(),
                     [&](LiveTrackPublication *t, LiveParticipant *p) {
                         if (t->source() == Source::Camera)
                             toldUnpublished << p->identity();
                     });
    ASSERT_EQ(fake.post(u"/control/down"_s, {}), 200);
    ASSERT_TRUE(waitUntil([&] { return proctor->connectionState() == State::Reconnecting; }))
        << "the proctor's room says it is reconnecting while the server is down";
    EXPECT_TRUE(toldLeft.isEmpty()) << "nobody told the proctor of anyone leaving";

    // The second examinee switches the microphone and camera off and leaves
    // while the server is down, their room trying to get back: none of it
    // may wait on the connections that are gone, the server never hears it,
    // and nothing of theirs may come back with the server.
    ASSERT_TRUE(waitUntil([&] { return fake.waiting().contains(leaves); }))
        << "the second examinee's room tries to get back";
    mustReturn("the microphone switched off while the server is down",
               [&] { leaver->localParticipant()->setMicrophoneEnabled(false); });
    mustReturn("the camera switched off while the server is down",
               [&] { leaver->localParticipant()->setCameraEnabled(false); });
    mustReturn("leaving while the server is down", [&] { leaver->disconnectFromRoom(); });
    ASSERT_TRUE(waitUntil([&] { return !fake.waiting().contains(leaves); }))
        << "no connection of the second examinee's room waits on the server once they left";
    ASSERT_EQ(fake.post(u"/control/up"_s, {}), 200);
    ASSERT_TRUE(waitUntil([&] { return reconnected.count() > 0; })) << "the proctor's room rejoins";

    EXPECT_TRUE(waitUntil([&] { return gone.isNull() && goneCamera.isNull() && !proctor->remoteParticipant(leaves); }))
        << "the examinee who left, and their camera, are dropped";
    EXPECT_TRUE(toldLeft.contains(leaves)) << "the room said the examinee left";
    EXPECT_TRUE(toldUnpublished.contains(leaves)) << "the room said their camera went";

    QVideoSink againSink;
    EXPECT_TRUE(watches(*proctor, stays, againSink))
        << "the examinee who stayed rejoined too, and their camera's frames come again";
    EXPECT_EQ(proctor->connectionState(), State::Connected);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
#ifdef EXAM_LIVEROOM_SDK
    exam::LiveSdk::setLibraryPath(QStringLiteral(EXAM_LIVEKIT_FFI_LIBRARY));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
