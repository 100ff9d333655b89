// Signalling against the fake LiveKit server: join, participants, leave in
// both directions, pings, token refresh and rejoin after a lost socket.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveRoom.h"
#ifdef EXAM_LIVEROOM_SDK
#include "sdk/LiveSdk.h"
#endif

#include <QGuiApplication>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using State = LiveRoom::ConnectionState;

namespace {

// True once the spy has seen `count` signals; the fake's control calls run
// a nested event loop, so a signal may already be in before waiting.
bool reach(QSignalSpy &spy, int count = 1)
{
    return exam::testing::waitUntil([&] { return spy.count() >= count; });
}

QString uniqueRoom()
{
    return QStringLiteral("room-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

class LiveRoomSignalTest : public ::testing::Test
{
protected:
    std::unique_ptr<LiveRoom> join(const QString &room, const QString &identity, const QString &name = {},
                                   const QString &metadata = {})
    {
        auto r = std::make_unique<LiveRoom>();
        QSignalSpy connected(r.get(), &LiveRoom::connected);
        r->connectToRoom(fake.roomUrl(), fake.token(room, identity, name, metadata));
        EXPECT_TRUE(reach(connected)) << identity.toStdString();
        return r;
    }
    FakeLiveKit fake;
};

TEST_F(LiveRoomSignalTest, JoinsWithValidTokenAndPinsTheProtocol)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice"), QStringLiteral("Alice"),
                      QStringLiteral("{\"role\":\"examinee\"}"));
    ASSERT_EQ(alice->connectionState(), State::Connected);
    EXPECT_EQ(alice->name(), room);
    ASSERT_NE(alice->localParticipant(), nullptr);
    EXPECT_EQ(alice->localParticipant()->identity(), QStringLiteral("alice"));
    EXPECT_EQ(alice->localParticipant()->name(), QStringLiteral("Alice"));
    EXPECT_EQ(alice->localParticipant()->metadata(), QStringLiteral("{\"role\":\"examinee\"}"));
    EXPECT_TRUE(alice->localParticipant()->sid().startsWith(u"PA_"));
    EXPECT_TRUE(alice->remoteParticipants().isEmpty());

    const auto joins = fake.events(QStringLiteral("join"), QStringLiteral("alice"));
    ASSERT_FALSE(joins.isEmpty());
    const auto last = joins.last().toObject();
#ifdef EXAM_LIVEROOM_SDK
    EXPECT_EQ(last.value(u"protocol").toString(), QString::number(17)); // the SDK's own
#else
    EXPECT_EQ(last.value(u"protocol").toString(), QString::number(16));
#endif
    EXPECT_EQ(last.value(u"autoSubscribe").toString(), QStringLiteral("1"));
#ifdef EXAM_LIVEROOM_SDK
    EXPECT_EQ(last.value(u"sdk").toString(), QStringLiteral("rust"));
#else
    EXPECT_EQ(last.value(u"sdk").toString(), QStringLiteral("cpp"));
#endif
}

TEST_F(LiveRoomSignalTest, RefusesBadTokensWithAClearErrorThatHidesTheToken)
{
    const QString good = fake.token(uniqueRoom(), QStringLiteral("mallory"));
    QString tampered = good;
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == u'A' ? u'B' : u'A';
    const struct
    {
        const char *what;
        QUrl url;
        QString token;
        const char *expected;
    } cases[] = {
        {"garbage", fake.roomUrl(), QStringLiteral("not-a-jwt"), "refused the access token"},
        {"bad signature", fake.roomUrl(), tampered, "refused the access token"},
        {"empty token", fake.roomUrl(), QString(), "required"},
        {"empty url", QUrl(), good, "required"},
    };
    for (const auto &c : cases) {
        LiveRoom room;
        QSignalSpy failed(&room, &LiveRoom::connectFailed);
        QSignalSpy connected(&room, &LiveRoom::connected);
        room.connectToRoom(c.url, c.token);
        ASSERT_TRUE(reach(failed)) << c.what;
        const QString error = failed.first().first().toString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << c.what << ": " << error.toStdString();
        if (!c.token.isEmpty())
            EXPECT_FALSE(error.contains(c.token)) << c.what;
        EXPECT_EQ(room.connectionState(), State::Disconnected) << c.what;
        EXPECT_EQ(connected.count(), 0) << c.what;
    }
}

TEST_F(LiveRoomSignalTest, ReportsParticipantsInJoinOrderAndTheirLeaving)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice"));
    QSignalSpy joined(alice.get(), &LiveRoom::participantConnected);
    // A participant that left is deleted once the event loop runs again:
    // who it was is read as it goes.
    QStringList left;
    QObject::connect(alice.get(), &LiveRoom::participantDisconnected,
                     [&left](LiveParticipant *participant) { left << participant->identity(); });

    auto bob = join(room, QStringLiteral("bob"), QStringLiteral("Bob"), QStringLiteral("proctor"));
    ASSERT_TRUE(reach(joined, 1));
    // Bob sees Alice from the join response.
    ASSERT_EQ(bob->remoteParticipants().size(), 1);
    EXPECT_EQ(bob->remoteParticipants().first()->identity(), QStringLiteral("alice"));
    auto carol = join(room, QStringLiteral("carol"));
    ASSERT_TRUE(reach(joined, 2));

    const auto remotes = alice->remoteParticipants();
    ASSERT_EQ(remotes.size(), 2);
    EXPECT_EQ(remotes[0]->identity(), QStringLiteral("bob"));
    EXPECT_EQ(remotes[0]->name(), QStringLiteral("Bob"));
    EXPECT_EQ(remotes[0]->metadata(), QStringLiteral("proctor"));
    EXPECT_TRUE(remotes[0]->joinedAt().isValid());
    EXPECT_LE(remotes[0]->joinedAt(), remotes[1]->joinedAt());
    EXPECT_EQ(remotes[1]->identity(), QStringLiteral("carol"));

    // The fake's log holds every test's "bob" of the fixture's run.
    const auto leavesBefore = fake.events(QStringLiteral("client_leave"), QStringLiteral("bob")).size();
    QSignalSpy bobDisconnected(bob.get(), &LiveRoom::disconnected);
    bob->disconnectFromRoom();
    EXPECT_EQ(bob->connectionState(), State::Disconnected);
    ASSERT_EQ(bobDisconnected.count(), 1);
    EXPECT_EQ(bobDisconnected.first().first().value<LiveRoom::DisconnectReason>(),
              LiveRoom::DisconnectReason::ClientInitiated);
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !left.isEmpty(); }));
    EXPECT_EQ(left, QStringList{QStringLiteral("bob")});
    ASSERT_EQ(alice->remoteParticipants().size(), 1);
    EXPECT_EQ(alice->remoteParticipants().first()->identity(), QStringLiteral("carol"));
    EXPECT_EQ(fake.events(QStringLiteral("client_leave"), QStringLiteral("bob")).size(), leavesBefore + 1);
}

TEST_F(LiveRoomSignalTest, ServerKickEndsTheRoomWithoutRejoining)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice"));
    QSignalSpy disconnected(alice.get(), &LiveRoom::disconnected);
    QSignalSpy reconnecting(alice.get(), &LiveRoom::reconnecting);
    ASSERT_EQ(fake.post(QStringLiteral("/control/kick"), {{"room", room}, {"identity", "alice"}}), 200);
    ASSERT_TRUE(reach(disconnected));
    EXPECT_EQ(disconnected.first().first().value<LiveRoom::DisconnectReason>(),
              LiveRoom::DisconnectReason::ParticipantRemoved);
    EXPECT_EQ(alice->connectionState(), State::Disconnected);
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_EQ(reconnecting.count(), 0);
}

TEST_F(LiveRoomSignalTest, PingsAtTheServersInterval)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice-ping"));
    // The fixture's server asks for a ping every 2 s and gives up after 6 s;
    // staying joined for four pings (past the time-out) means they arrived.
    QSignalSpy reconnecting(alice.get(), &LiveRoom::reconnecting);
    ASSERT_TRUE(exam::testing::waitUntil([&] {
        return fake.events(QStringLiteral("ping"), QStringLiteral("alice-ping")).size() >= 4
               || !fake.events(QStringLiteral("ping_timeout"), QStringLiteral("alice-ping")).isEmpty()
               || reconnecting.count() > 0;
    }));
    EXPECT_GE(fake.events(QStringLiteral("ping"), QStringLiteral("alice-ping")).size(), 2);
    EXPECT_TRUE(fake.events(QStringLiteral("ping_timeout"), QStringLiteral("alice-ping")).isEmpty());
    EXPECT_EQ(reconnecting.count(), 0);
    EXPECT_EQ(alice->connectionState(), State::Connected);
}

#ifndef EXAM_LIVEROOM_SDK
// A server that was itself too busy to read (a starved machine) has not heard
// the client go silent: the pings that waited in its socket meanwhile count.
// (Our own room only: the SDK gives up 6 s after its last pong, so a stall
// past the server's time-out is past the SDK's own too.)
TEST_F(LiveRoomSignalTest, PingsThatWaitedWhileTheServerStalledKeepTheClientIn)
{
    const QString room = uniqueRoom();
    const QString identity = QStringLiteral("alice-stalled");
    auto alice = join(room, identity);
    QSignalSpy reconnecting(alice.get(), &LiveRoom::reconnecting);
    // The server's log holds earlier runs' events too (a repeated test).
    const auto count = [&](const char *kind) { return fake.events(QLatin1String(kind), identity).size(); };
    const qsizetype before = count("ping");
    const qsizetype stallsBefore = count("stall");
    const qsizetype timeOutsBefore = count("ping_timeout");
    // From the next ping on, the server (2-s pings, 6-s time-out) reads
    // nothing for 6.5 s: past its own time-out, within the client's, which
    // counts from the first ping left unanswered.
    ASSERT_EQ(fake.post(QStringLiteral("/control/stall"), {{"room", room}, {"identity", identity}, {"ms", 6500}}), 200);
    // That ping, the three sent meanwhile and one more.
    ASSERT_TRUE(exam::testing::waitUntil([&] {
        return count("ping") >= before + 5 || count("ping_timeout") > timeOutsBefore || reconnecting.count() > 0;
    }));
    EXPECT_EQ(count("stall"), stallsBefore + 1);
    EXPECT_EQ(count("ping_timeout"), timeOutsBefore);
    EXPECT_EQ(reconnecting.count(), 0);
    EXPECT_EQ(alice->connectionState(), State::Connected);
}
#endif

TEST_F(LiveRoomSignalTest, RejoinsAfterTheSignalSocketDropsUsingTheRefreshedToken)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice"));
    auto bob = join(room, QStringLiteral("bob"));
    QSignalSpy refreshed(alice.get(), &LiveRoom::tokenRefreshed);
    ASSERT_EQ(fake.post(QStringLiteral("/control/refresh"), {{"room", room}, {"identity", "alice"}}), 200);
    ASSERT_TRUE(reach(refreshed));

    QSignalSpy reconnecting(alice.get(), &LiveRoom::reconnecting);
    QSignalSpy reconnected(alice.get(), &LiveRoom::reconnected);
    QSignalSpy bobLeft(alice.get(), &LiveRoom::participantDisconnected);
    [[maybe_unused]] const qsizetype refusedBefore =
        fake.events(QStringLiteral("resume_refused"), QStringLiteral("alice")).size();
    ASSERT_EQ(fake.post(QStringLiteral("/control/drop"), {{"room", room}, {"identity", "alice"}}), 200);
    ASSERT_TRUE(reach(reconnected));
#ifdef EXAM_LIVEROOM_SDK
    // The SDK asks to resume first; the server, which ended the session with
    // its socket, refuses as a LiveKit server does, and the SDK joins afresh.
    EXPECT_EQ(fake.events(QStringLiteral("resume_refused"), QStringLiteral("alice")).size(), refusedBefore + 1);
#endif
    EXPECT_GE(reconnecting.count(), 1);
    EXPECT_EQ(alice->connectionState(), State::Connected);
    EXPECT_EQ(fake.events(QStringLiteral("join"), QStringLiteral("alice")).size() >= 2, true);
    // Bob stayed; he is still the same participant object for Alice.
    ASSERT_EQ(alice->remoteParticipants().size(), 1);
    EXPECT_EQ(alice->remoteParticipants().first()->identity(), QStringLiteral("bob"));
    EXPECT_EQ(bobLeft.count(), 0);
    // Bob sees Alice back.
    ASSERT_TRUE(exam::testing::waitUntil([&] { return bob->remoteParticipants().size() == 1; }));
#ifndef EXAM_LIVEROOM_SDK
    // The SDK does not report the new session id of a participant that
    // joined afresh to the participant itself.
    EXPECT_EQ(bob->remoteParticipants().first()->sid(), alice->localParticipant()->sid());
#endif
}

TEST_F(LiveRoomSignalTest, RejoinsWhenTheServerStopsAnsweringPings)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice-silent"));
    QSignalSpy reconnected(alice.get(), &LiveRoom::reconnected);
    ASSERT_EQ(fake.post(QStringLiteral("/control/silence"), {{"room", room}, {"identity", "alice-silent"}}), 200);
    // The fixture's server pings every 2 s with a 6 s time-out.
    ASSERT_TRUE(reach(reconnected, 1));
    EXPECT_EQ(alice->connectionState(), State::Connected);
    EXPECT_GE(fake.events(QStringLiteral("join"), QStringLiteral("alice-silent")).size(), 2);
    // The client gave up on the silent socket, not the server.
    EXPECT_TRUE(fake.events(QStringLiteral("ping_timeout"), QStringLiteral("alice-silent")).isEmpty());
}

TEST_F(LiveRoomSignalTest, SpeakersChangedUpdatesSpeakingStateAndLevel)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice"));
    auto bob = join(room, QStringLiteral("bob"));
    auto carol = join(room, QStringLiteral("carol"));
    ASSERT_TRUE(exam::testing::waitUntil([&] { return alice->remoteParticipants().size() == 2; }));
    QSignalSpy speakers(alice.get(), &LiveRoom::activeSpeakersChanged);
    const QJsonArray both{QJsonObject{{"identity", "bob"}, {"level", 0.4}, {"active", true}},
                          QJsonObject{{"identity", "carol"}, {"level", 0.9}, {"active", true}}};
    ASSERT_EQ(fake.post(QStringLiteral("/control/speakers"), {{"room", room}, {"speakers", both}}), 200);
    ASSERT_TRUE(reach(speakers, 1));
    auto active = speakers.last().first().value<QList<LiveParticipant *>>();
    auto *bobSeen = alice->remoteParticipant(QStringLiteral("bob"));
    ASSERT_EQ(active.size(), 2);
#ifdef EXAM_LIVEROOM_SDK
    // The SDK names each update's active speakers in the server's order
    // (loudest first from a LiveKit server), without levels or those who
    // went quiet: the room's levels keep that order.
    EXPECT_EQ(active[0]->identity(), QStringLiteral("bob"));
    EXPECT_EQ(active[1]->identity(), QStringLiteral("carol"));
    EXPECT_GT(bobSeen->audioLevel(), active[1]->audioLevel());
    EXPECT_TRUE(active[1]->isSpeaking());
#else
    EXPECT_EQ(active[0]->identity(), QStringLiteral("carol")); // louder first
    EXPECT_EQ(active[1]->identity(), QStringLiteral("bob"));
    EXPECT_NEAR(bobSeen->audioLevel(), 0.4, 1e-6);
#endif
    EXPECT_TRUE(bobSeen->isSpeaking());
    EXPECT_TRUE(bobSeen->lastSpokeAt().isValid());

    const QJsonArray quiet{QJsonObject{{"identity", "bob"}, {"level", 0.0}, {"active", false}}};
    ASSERT_EQ(fake.post(QStringLiteral("/control/speakers"), {{"room", room}, {"speakers", quiet}}), 200);
    ASSERT_TRUE(reach(speakers, 2));
    active = speakers.last().first().value<QList<LiveParticipant *>>();
#ifndef EXAM_LIVEROOM_SDK
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active[0]->identity(), QStringLiteral("carol"));
#endif
    EXPECT_FALSE(active.contains(bobSeen));
    EXPECT_FALSE(bobSeen->isSpeaking());
    EXPECT_EQ(bobSeen->audioLevel(), 0.0);
}

// The server's changes to the room reach everyone in it, each once; what
// the room is when someone joins is theirs without a change.
TEST_F(LiveRoomSignalTest, RoomMetadataAndRecordingChangesReachThoseInTheRoom)
{
    const QString room = uniqueRoom();
    auto alice = join(room, QStringLiteral("alice"));
    EXPECT_TRUE(alice->metadata().isEmpty());
    EXPECT_FALSE(alice->isRecording());
    QSignalSpy metadata(alice.get(), &LiveRoom::roomMetadataChanged);
    QSignalSpy recording(alice.get(), &LiveRoom::recordingStatusChanged);

    const QString exam = QStringLiteral("{\"exam\":42}");
    ASSERT_EQ(
        fake.post(QStringLiteral("/control/room"), {{"room", room}, {"metadata", exam}, {"activeRecording", true}}),
        200);
    ASSERT_TRUE(reach(metadata));
    ASSERT_TRUE(reach(recording));
    EXPECT_EQ(metadata.first().first().toString(), exam);
    EXPECT_TRUE(recording.first().first().toBool());
    EXPECT_EQ(alice->metadata(), exam);
    EXPECT_TRUE(alice->isRecording());

    auto bob = join(room, QStringLiteral("bob"));
    EXPECT_EQ(bob->metadata(), exam);
    EXPECT_TRUE(bob->isRecording());
    QSignalSpy bobRecording(bob.get(), &LiveRoom::recordingStatusChanged);

    ASSERT_EQ(fake.post(QStringLiteral("/control/room"), {{"room", room}, {"activeRecording", false}}), 200);
    ASSERT_TRUE(reach(recording, 2));
    ASSERT_TRUE(reach(bobRecording));
    EXPECT_FALSE(recording.last().first().toBool());
    EXPECT_FALSE(bobRecording.last().first().toBool());
    EXPECT_FALSE(alice->isRecording());
    // The metadata stayed as it was: no change is reported.
    EXPECT_EQ(metadata.count(), 1);
    EXPECT_EQ(recording.count(), 2);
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
