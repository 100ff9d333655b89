// Media through the fake LiveKit server: publishing test sources over
// webrtcbin, muting with the capture released, and receiving remote video.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveDeviceMediaSources.h"
#include "liveroom/LiveRoom.h"
#ifdef EXAM_LIVEROOM_SDK
#include "sdk/LiveSdk.h"
#endif

#include <QCameraDevice>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QUuid>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using Source = LiveTrackPublication::Source;

namespace {

// True once the spy holds at least `count` emissions, false if exam::testing::waitUntil gives up
// first; the default of 1 means any single emission will do.
bool reach(QSignalSpy &spy, int count = 1)
{
    return exam::testing::waitUntil([&] { return spy.count() >= count; });
}

// Waits until the fake reports `predicate` true for one of a participant's tracks.
bool trackReaches(FakeLiveKit &fake, const QString &room, const QString &identity, const QString &source,
                  const std::function<bool(const QJsonObject &)> &predicate)
{
    // The fake is asked again on every poll, so the predicate sees the track's current state. A
    // field it lacks reads as 0 or false through QJsonValue's defaults, so a track not yet known
    // fails every predicate below.
    return exam::testing::waitUntil([&] { return predicate(fake.track(room, identity, source)); });
}

QString uniqueRoom()
{
    // "media-" plus the first eight characters of a fresh UUID, so each test gets a room of its
    // own on the fake.
    return QStringLiteral("media-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

LiveRoomOptions testOptions()
{
    LiveRoomOptions options;
    // The subscriber test checks received frames against this 320x240 size.
    options.cameraCaptureSize = QSize(320, 240);
    options.cameraCaptureFps = 15;
    options.cameraMaxFps = 15;
    // Only the screen share test publishes at this size.
    options.screenCaptureSize = QSize(640, 360);
    // GStreamer's fakesink discards played audio, and sync=false keeps it from pacing to the
    // clock, so playback works with no sound device.
    options.audioOutput = QStringLiteral("fakesink sync=false");
    return options;
}

// Each test gets a fresh fake and one LiveTestMediaSources shared by every room it joins, so
// liveSources() counts the captures opened by all of them.
class LiveRoomMediaTest : public ::testing::Test
{
protected:
    // EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; a failed join
    // is recorded and the room is still returned, so later steps fail on their own.
    std::unique_ptr<LiveRoom> join(const QString &room, const QString &identity)
    {
        auto r = std::make_unique<LiveRoom>(testOptions());
        r->setMediaSources(sources);
        QSignalSpy connected(r.get(), &LiveRoom::connected);
        r->connectToRoom(fake.roomUrl(), fake.token(room, identity));
        EXPECT_TRUE(reach(connected)) << identity.toStdString();
        return r;
    }
    FakeLiveKit fake;
    std::shared_ptr<LiveTestMediaSources> sources = std::make_shared<LiveTestMediaSources>();
};

TEST_F(LiveRoomMediaTest, PublishedCameraAndMicrophoneReachTheServerAsVp8WithKeyframeAndOpus)
{
    const QString room = uniqueRoom();
    const QString alice = QStringLiteral("alice-") + room;
    auto aliceRoom = join(room, alice);
    QSignalSpy published(aliceRoom.get(), &LiveRoom::localTrackPublished);
    ASSERT_TRUE(aliceRoom->localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(aliceRoom->localParticipant()->setMicrophoneEnabled(true));
    // Both publications must be confirmed before their tracks are looked up on the server.
    ASSERT_TRUE(reach(published, 2));
    auto *camera = aliceRoom->localParticipant()->publication(Source::Camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->sid().startsWith(u"TR_"));
    EXPECT_EQ(camera->kind(), LiveTrackPublication::Kind::Video);
    EXPECT_FALSE(camera->isMuted());
    EXPECT_TRUE(aliceRoom->localParticipant()->isCameraEnabled());

    // A keyframe counted by the fake shows encoded video arriving, not only a negotiated track.
    EXPECT_TRUE(trackReaches(fake, room, alice, QStringLiteral("CAMERA"),
                             [](const QJsonObject &t) { return t.value(u"keyframes").toInt() > 0; }));
    EXPECT_TRUE(trackReaches(fake, room, alice, QStringLiteral("MICROPHONE"),
                             [](const QJsonObject &t) { return t.value(u"packets").toInt() > 10; }));
    const auto adds = fake.events(QStringLiteral("add_track"), alice);
    ASSERT_EQ(adds.size(), 2);
    // One of each, in either order: the two publications go out side by side.
    QStringList addedTypes{adds[0].toObject().value(u"type").toString(), adds[1].toObject().value(u"type").toString()};
    // Sorted, since the two add_track requests may arrive in either order.
    addedTypes.sort();
    EXPECT_EQ(addedTypes, (QStringList{QStringLiteral("AUDIO"), QStringLiteral("VIDEO")}));
    // The fake recorded no unknown_track event for this participant.
    EXPECT_TRUE(fake.events(QStringLiteral("unknown_track"), alice).isEmpty());
}

TEST_F(LiveRoomMediaTest, CameraOffMutesAndReleasesTheSourceAndOnResumes)
{
    const QString room = uniqueRoom();
    const QString alice = QStringLiteral("alice-") + room;
    auto aliceRoom = join(room, alice);
    QSignalSpy published(aliceRoom.get(), &LiveRoom::localTrackPublished);
    // A baseline rather than zero, so the checks hold whatever the fixture's sources already
    // count.
    const int before = sources->liveSources();
    ASSERT_TRUE(aliceRoom->localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(reach(published));
    EXPECT_EQ(sources->liveSources(), before + 1);
    ASSERT_TRUE(trackReaches(fake, room, alice, QStringLiteral("CAMERA"),
                             [](const QJsonObject &t) { return t.value(u"keyframes").toInt() > 0; }));

    ASSERT_TRUE(aliceRoom->localParticipant()->setCameraEnabled(false));
    EXPECT_FALSE(aliceRoom->localParticipant()->isCameraEnabled());
    // Switching off must close the capture, not only stop sending.
    EXPECT_EQ(sources->liveSources(), before); // the capture device is released
    EXPECT_TRUE(trackReaches(fake, room, alice, QStringLiteral("CAMERA"),
                             [](const QJsonObject &t) { return t.value(u"muted").toBool(); }));
    // Taken while muted so that the check after resuming needs fresh keyframes: with 4 recorded
    // here, 5 or more must follow the unmute.
    const int keyframesWhileOff = fake.track(room, alice, QStringLiteral("CAMERA")).value(u"keyframes").toInt();

    ASSERT_TRUE(aliceRoom->localParticipant()->setCameraEnabled(true));
    EXPECT_EQ(sources->liveSources(), before + 1);
    EXPECT_TRUE(trackReaches(fake, room, alice, QStringLiteral("CAMERA"), [&](const QJsonObject &t) {
        return !t.value(u"muted").toBool() && t.value(u"keyframes").toInt() > keyframesWhileOff;
    }));
    // One track throughout: switching off mutes, it does not unpublish.
    EXPECT_EQ(fake.events(QStringLiteral("add_track"), alice).size(), 1);
    EXPECT_EQ(fake.events(QStringLiteral("mute"), alice).size(), 1);
    EXPECT_EQ(fake.events(QStringLiteral("unmute"), alice).size(), 1);
}

TEST_F(LiveRoomMediaTest, SubscriberRendersRemoteCameraIntoAVideoSinkAndSeesMute)
{
    const QString room = uniqueRoom();
    auto proctor = join(room, QStringLiteral("proctor"));
    auto examinee = join(room, QStringLiteral("examinee"));
    // All spies exist before the examinee publishes, so no early emission is missed.
    QSignalSpy subscribed(proctor.get(), &LiveRoom::trackSubscribed);
    QSignalSpy playback(proctor.get(), &LiveRoom::audioPlaybackStatusChanged);
    QSignalSpy published(examinee.get(), &LiveRoom::localTrackPublished);
    QSignalSpy watched(examinee.get(), &LiveRoom::localTrackSubscribed);
    ASSERT_TRUE(examinee->localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(examinee->localParticipant()->setMicrophoneEnabled(true));
    ASSERT_TRUE(reach(published, 2));
    ASSERT_TRUE(reach(subscribed, 2));
    // The examinee hears that each of its tracks found its first subscriber.
    ASSERT_TRUE(reach(watched, 2));
    // The first argument of each localTrackSubscribed emission is a track sid; sorting removes the
    // arrival order from the comparison.
    QStringList watchedSids{watched[0].first().toString(), watched[1].first().toString()};
    watchedSids.sort();
    QStringList publishedSids{examinee->localParticipant()->publication(Source::Camera)->sid(),
                              examinee->localParticipant()->publication(Source::Microphone)->sid()};
    publishedSids.sort();
    EXPECT_EQ(watchedSids, publishedSids);

    auto *remote = proctor->remoteParticipant(QStringLiteral("examinee"));
    ASSERT_NE(remote, nullptr);
    auto *camera = remote->publication(Source::Camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->hasTrack());
    EXPECT_TRUE(remote->hasVideo());
    auto *microphone = remote->publication(Source::Microphone);
    ASSERT_NE(microphone, nullptr);
    EXPECT_TRUE(microphone->hasTrack());
    // The examinee's voice plays on the proctor's audio output.
    ASSERT_TRUE(reach(playback));
    // The first emission carries the microphone publication and true, meaning playback began.
    EXPECT_EQ(playback.first().at(0).value<LiveTrackPublication *>(), microphone);
    EXPECT_TRUE(playback.first().at(1).toBool());

    QVideoSink sink;
    camera->setVideoSink(&sink);
    QSignalSpy frames(&sink, &QVideoSink::videoFrameChanged);
    // Frames only flow once the sink is attached, so the spy counts from here.
    ASSERT_TRUE(reach(frames, 5));
    // Matches cameraCaptureSize in testOptions, so the frames are delivered at the published size.
    EXPECT_EQ(sink.videoFrame().size(), QSize(320, 240));

    QSignalSpy muted(proctor.get(), &LiveRoom::trackMuted);
    // Switching the camera off mutes it, so the proctor's existing publication turns muted rather
    // than disappearing.
    examinee->localParticipant()->setCameraEnabled(false);
    ASSERT_TRUE(reach(muted));
    EXPECT_TRUE(camera->isMuted());

    // The examinee leaves: both tracks are unsubscribed, then unpublished.
    QSignalSpy unsubscribed(proctor.get(), &LiveRoom::trackUnsubscribed);
    QSignalSpy unpublished(proctor.get(), &LiveRoom::trackUnpublished);
    QSignalSpy left(proctor.get(), &LiveRoom::participantDisconnected);
    examinee->disconnectFromRoom();
    ASSERT_TRUE(reach(left));
    // By the time participantDisconnected is seen, both tracks have been unsubscribed and
    // unpublished.
    EXPECT_EQ(unsubscribed.count(), 2);
    EXPECT_EQ(unpublished.count(), 2);
    // Its voice stopped playing, once.
    ASSERT_EQ(playback.count(), 2);
    EXPECT_FALSE(playback.last().at(1).toBool());
    EXPECT_TRUE(proctor->remoteParticipants().isEmpty());
}

TEST_F(LiveRoomMediaTest, RejoinAfterADroppedSocketPublishesTheEnabledCameraAgain)
{
    const QString room = uniqueRoom();
    const QString identity = QStringLiteral("rejoin-") + room;
    auto r = join(room, identity);
    QSignalSpy published(r.get(), &LiveRoom::localTrackPublished);
    ASSERT_TRUE(r->localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(reach(published));
    // Kept to show that the camera after the rejoin is a new publication.
    const QString firstSid = r->localParticipant()->publication(Source::Camera)->sid();
    ASSERT_TRUE(trackReaches(fake, room, identity, QStringLiteral("CAMERA"),
                             [](const QJsonObject &t) { return t.value(u"keyframes").toInt() > 0; }));

    QSignalSpy reconnected(r.get(), &LiveRoom::reconnected);
    // Taken with the camera open, so an equal count after the rejoin means the old capture closed
    // as the new one opened.
    const int liveBefore = sources->liveSources();
    // The fake's control endpoint drops this participant's connection; 200 means it accepted the
    // request.
    ASSERT_EQ(fake.post(QStringLiteral("/control/drop"), {{"room", room}, {"identity", identity}}), 200);
    ASSERT_TRUE(reach(reconnected));
    // A second localTrackPublished means the enabled camera was published again without being
    // asked.
    ASSERT_TRUE(reach(published, 2));
    auto *camera = r->localParticipant()->publication(Source::Camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->sid(), firstSid);
    EXPECT_TRUE(r->localParticipant()->isCameraEnabled());
    EXPECT_EQ(sources->liveSources(), liveBefore); // the old capture was released, one is open
    // The lambda reads camera->sid() on each poll, so keyframes must arrive on the new sid, not
    // the old one.
    EXPECT_TRUE(trackReaches(fake, room, identity, QStringLiteral("CAMERA"), [&](const QJsonObject &t) {
        return t.value(u"sid").toString() == camera->sid() && t.value(u"keyframes").toInt() > 0;
    }));
}

TEST_F(LiveRoomMediaTest, ScreenGrabsArePublishedAndAMissingDeviceFailsCleanly)
{
    const QString room = uniqueRoom();
    const QString identity = QStringLiteral("screen-") + room;
    auto r = std::make_unique<LiveRoom>(testOptions());
    // Real device sources instead of the fixture's test sources, so the fixture's join() is not
    // used.
    r->setMediaSources(std::make_shared<LiveDeviceMediaSources>());
    QSignalSpy connected(r.get(), &LiveRoom::connected);
    r->connectToRoom(fake.roomUrl(), fake.token(room, identity));
    ASSERT_TRUE(reach(connected));
    QSignalSpy published(r.get(), &LiveRoom::localTrackPublished);
    ASSERT_TRUE(r->localParticipant()->setScreenShareEnabled(true));
    ASSERT_TRUE(reach(published));
    EXPECT_TRUE(trackReaches(fake, room, identity, QStringLiteral("SCREEN_SHARE"),
                             [](const QJsonObject &t) { return t.value(u"keyframes").toInt() > 0; }));
    ASSERT_TRUE(r->localParticipant()->setScreenShareEnabled(false));
    // Off mutes the screen share on the server, as with the camera.
    EXPECT_TRUE(trackReaches(fake, room, identity, QStringLiteral("SCREEN_SHARE"),
                             [](const QJsonObject &t) { return t.value(u"muted").toBool(); }));

    // The test machine has no camera: switching it on fails and publishes nothing.
    if (QMediaDevices::videoInputs().isEmpty()) {
        EXPECT_FALSE(r->localParticipant()->setCameraEnabled(true));
        EXPECT_EQ(r->localParticipant()->publication(Source::Camera), nullptr);
        // The single add_track is the screen share's, so the failed camera reached the server not
        // at all.
        EXPECT_EQ(fake.events(QStringLiteral("add_track"), identity).size(), 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Created before any test, because the rooms and QVideoSink need a running Qt application; it
    // also takes Qt's own arguments before gtest parses the rest.
    QGuiApplication app(argc, argv);
#ifdef EXAM_LIVEROOM_SDK
    // Points LiveSdk at the library built alongside, before any room is made.
    exam::LiveSdk::setLibraryPath(QStringLiteral(EXAM_LIVEKIT_FFI_LIBRARY));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
