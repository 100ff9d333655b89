// What only the room over LiveKit's SDK core does: a camera switched off
// lets its device go and on again sends the same track (which the official
// JavaScript client renders), the server sees the room leave (also when it
// leaves before its join has answered), and nothing it or the SDK logs holds
// the room's token or URL.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveRoom.h"
#include "sdk/LiveSdk.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

// Keeps every line logged (from any thread) and passes it on.
void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const QMutexLocker lock(&logMutex);
        logLines << message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

bool reach(QSignalSpy &spy, int count = 1)
{
    return exam::testing::waitUntil([&] { return spy.count() >= count; });
}

QString uniqueRoom()
{
    return u"sdk-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

LiveRoomOptions testOptions()
{
    LiveRoomOptions options;
    options.cameraCaptureSize = QSize(320, 240);
    options.cameraMaxFps = 15;
    options.audioOutput = u"fakesink"_s;
    return options;
}

// The official client in headless Chromium, driven by the interop script
// (JSON lines on its stdout).
class OfficialClient
{
public:
    OfficialClient(const QString &room, const QString &identity, const QStringList &extra)
    {
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(u"node"_s, QStringList{qEnvironmentVariable("LIVEROOM_INTEROP"), u"subscribe"_s, u"--fake-dir"_s,
                                              qEnvironmentVariable("LIVEROOM_FAKE_DIR"), u"--room"_s, room,
                                              u"--identity"_s, identity}
                                      + extra);
    }
    ~OfficialClient()
    {
        if (!_process.waitForFinished(15000))
            _process.kill();
    }
    QJsonObject waitForEvent(const QString &event)
    {
        QJsonObject found;
        exam::testing::waitUntil([&] {
            while (_process.canReadLine()) {
                const auto line = QJsonDocument::fromJson(_process.readLine()).object();
                const QString said = line.value(u"event").toString();
                if (said == event || said == u"error") {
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

bool participantPresent(FakeLiveKit &fake, const QString &room, const QString &identity)
{
    for (const auto &r : fake.rooms()) {
        if (r.toObject().value(u"name").toString() != room)
            continue;
        for (const auto &p : r.toObject().value(u"participants").toArray())
            if (p.toObject().value(u"identity").toString() == identity)
                return true;
    }
    return false;
}

class LiveRoomSdkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QMutexLocker lock(&logMutex);
        logLines.clear();
    }
    // No line logged so far holds the token, the URL or the server's address.
    void expectCleanLog(const QStringList &secrets)
    {
        const QMutexLocker lock(&logMutex);
        for (const auto &line : std::as_const(logLines))
            for (const auto &secret : secrets)
                EXPECT_FALSE(line.contains(secret)) << "a log line holds a secret: " << line.toStdString();
    }
    FakeLiveKit fake;
    std::shared_ptr<LiveTestMediaSources> sources = std::make_shared<LiveTestMediaSources>();
};

TEST_F(LiveRoomSdkTest, CameraOffLetsTheDeviceGoOnSendsTheSameTrackAndTheServerSeesTheLeave)
{
    const QString room = uniqueRoom();
    const QString identity = u"examinee-"_s + room;
    const QString token = fake.token(room, identity);
    LiveRoom examinee(testOptions());
    examinee.setMediaSources(sources);
    QSignalSpy connected(&examinee, &LiveRoom::connected);
    examinee.connectToRoom(fake.roomUrl(), token);
    ASSERT_TRUE(reach(connected));
    QSignalSpy published(&examinee, &LiveRoom::localTrackPublished);
    ASSERT_TRUE(examinee.localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(examinee.localParticipant()->setMicrophoneEnabled(true));
    ASSERT_TRUE(reach(published, 2));
    const auto processing = examinee.audioProcessing();
    EXPECT_TRUE(processing.echoCancellation && processing.noiseSuppression && processing.gainControl);

    const int captures = sources->liveSources();
    ASSERT_TRUE(examinee.localParticipant()->setCameraEnabled(false));
    EXPECT_FALSE(examinee.localParticipant()->isCameraEnabled());
    EXPECT_EQ(sources->liveSources(), captures - 1); // the camera is let go
    ASSERT_TRUE(examinee.localParticipant()->setCameraEnabled(true));
    EXPECT_EQ(sources->liveSources(), captures);

    // The official client renders the camera switched on again, the same track.
    OfficialClient proctor(room, u"proctor"_s, {u"--frames"_s, u"15"_s});
    const auto frames = proctor.waitForEvent(u"frames"_s);
    ASSERT_EQ(frames.value(u"event").toString(), u"frames"_s) << frames.value(u"error").toString().toStdString();
    EXPECT_GE(frames.value(u"count").toInt(), 15);
    EXPECT_EQ(fake.events(u"add_track"_s, identity).size(), 2);

    examinee.disconnectFromRoom();
    EXPECT_EQ(sources->liveSources(), 0);
    EXPECT_TRUE(exam::testing::waitUntil([&] { return !participantPresent(fake, room, identity); }));
    EXPECT_EQ(fake.events(u"client_leave"_s, identity).size(), 1);
    expectCleanLog({token, fake.roomUrl().toString(), fake.roomUrl().authority()});
}

TEST_F(LiveRoomSdkTest, LeavingBeforeTheJoinAnswersLeavesTheServersRoomToo)
{
    const QString room = uniqueRoom();
    const QString identity = u"hasty-"_s + room;
    const QString token = fake.token(room, identity);
    {
        LiveRoom hasty(testOptions());
        hasty.connectToRoom(fake.roomUrl(), token);
        EXPECT_EQ(hasty.connectionState(), LiveRoom::ConnectionState::Connecting);
        hasty.disconnectFromRoom();
        EXPECT_EQ(hasty.connectionState(), LiveRoom::ConnectionState::Disconnected);
    }
    // The join the SDK completes anyway is left as soon as it answers.
    EXPECT_TRUE(exam::testing::waitUntil(
        [&] { return !fake.events(u"join"_s, identity).isEmpty() && !participantPresent(fake, room, identity); }));
    expectCleanLog({token, fake.roomUrl().toString(), fake.roomUrl().authority()});
}

// Data the server or another participant sends reaches the room as it was
// sent, with its sender (none for the server) and its topic.
TEST_F(LiveRoomSdkTest, DataMessagesReachTheRoomWithTheirSenderAndTopic)
{
    const QString room = uniqueRoom();
    auto join = [&](const QString &identity) {
        auto joined = std::make_unique<LiveRoom>(testOptions());
        QSignalSpy connected(joined.get(), &LiveRoom::connected);
        joined->connectToRoom(fake.roomUrl(), fake.token(room, identity));
        EXPECT_TRUE(reach(connected)) << identity.toStdString();
        return joined;
    };
    auto alice = join(u"alice"_s);
    auto bob = join(u"bob"_s);
    ASSERT_TRUE(exam::testing::waitUntil([&] { return alice->remoteParticipant(u"bob"_s) != nullptr; }));
    QSignalSpy data(alice.get(), &LiveRoom::dataReceived);

    // The data channel opens with the subscriber connection, soon after the join.
    const QJsonObject fromServer{{"room", room}, {"identity", "alice"}, {"text", "سلام"}, {"topic", "notes"}};
    ASSERT_TRUE(exam::testing::waitUntil([&] { return fake.post(u"/control/data"_s, fromServer) == 200; }));
    ASSERT_TRUE(reach(data));
    EXPECT_EQ(data[0][0].toByteArray(), u"سلام"_s.toUtf8());
    EXPECT_EQ(data[0][1].toString(), QString());
    EXPECT_EQ(data[0][2].toString(), u"notes"_s);

    // Bytes that are no text arrive as they are.
    ASSERT_EQ(
        fake.post(u"/control/data"_s,
                  {{"room", room}, {"identity", "alice"}, {"text", "/wA="}, {"encoding", "base64"}, {"from", "bob"}}),
        200);
    ASSERT_TRUE(reach(data, 2));
    EXPECT_EQ(data[1][0].toByteArray(), QByteArray("\xff\x00", 2));
    EXPECT_EQ(data[1][1].toString(), u"bob"_s);
    EXPECT_EQ(data[1][2].toString(), QString());
}

TEST(LiveSdkRedactionTest, HidesTokensAndUrlsInWhatTheSdkLogs)
{
    const struct
    {
        QString logged;
        QString shown;
    } cases[] = {
        {u"connecting to wss://10.0.0.1:7880/rtc?access_token=eyJhbGciOi.eyJzdWIiOi.sig&auto_subscribe=1"_s,
         u"connecting to <url>"_s},
        {u"token eyJhbGciOiJIUzI1NiJ9.eyJ2aWRlbyI6e30.Zm9v rejected"_s, u"token <token> rejected"_s},
        {u"http error access_token=abc123&x=1"_s, u"http error access_token=<token>&x=1"_s},
        {uR"(Request: "GET /rtc?sdk=rust HTTP/1.1\r\nHost: 10.0.0.1:7880\r\n")"_s,
         uR"(Request: "GET /rtc?sdk=rust HTTP/1.1\r\nHost: <host>\r\n")"_s},
        {u"publisher ice connected"_s, u"publisher ice connected"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LiveSdk::redacted(c.logged), c.shown) << c.logged.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    LiveSdk::setLibraryPath(QStringLiteral(EXAM_LIVEKIT_FFI_LIBRARY));
    // Everything the SDK says is logged here, so that all of it is checked.
    QLoggingCategory::setFilterRules(u"exam.liveroom.sdk.debug=true"_s);
    previousHandler = qInstallMessageHandler(keepLog);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
