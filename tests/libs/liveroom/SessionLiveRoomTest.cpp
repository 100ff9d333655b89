// The proctoring session's live room on the fake LiveKit server: joining,
// media requests in turn, the camera's time limit and the check for
// watchers in virtual time, and one exam from the exam service's
// credentials to a proctor's camera request over the socket and the safe
// exit.
#include "FakeLiveKit.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "features/app_control/screens/WaitingStep.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/liveroom/RoomLivekitProvider.h"
#include "features/environment/domain/liveroom/ScreenShareChannel.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "liveroom/LiveRoom.h"

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QUuid>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

using Source = LiveTrackPublication::Source;

// Each call gives "session-" plus the first eight characters of a fresh UUID, so every test, and
// every case of a looped test, gets a room name of its own on the shared fake server.
QString uniqueRoom()
{
    return u"session-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

// The pre-exam camera holder: records each hand-over; with `holdRelease` a
// release waits until the test lets it finish.
class RecordingCamera : public SessionCamera
{
public:
    // With holdRelease set, the callback is parked in pending instead of answered, so a test can
    // see the provider waiting for the device until finishReleases lets it go on.
    void disposeCamera(SessionDone done) override
    {
        calls << u"dispose"_s;
        if (holdRelease)
            pending.append(std::move(done));
        else
            done(success(Unit{}));
    }
    // Initialisation always succeeds at once; only the name is recorded, so tests compare the
    // order of hand-overs in calls.
    void initializeCamera(SessionDone done) override
    {
        calls << u"initialize"_s;
        done(success(Unit{}));
    }
    // pending is swapped out before any callback runs, so a callback that leads to another dispose
    // appends to the fresh list and waits for the next finishReleases rather than finishing in
    // this pass. The second CAMERA request in the media-order test relies on this.
    void finishReleases()
    {
        const auto waiting = std::exchange(pending, {});
        for (const SessionDone &done : waiting)
            done(success(Unit{}));
    }

    bool holdRelease = false;
    QStringList calls;
    QList<SessionDone> pending;
};

class SessionLiveRoomTest : public ::testing::Test
{
protected:
    // Debug lines of the exam category are turned on so the provider's debug messages reach
    // catcher, both for catcher.contains checks and for TearDown's scan.
    void SetUp() override
    {
        QLoggingCategory::setFilterRules(u"exam.debug=true"_s);
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        // Both overrides are in place before the provider is watched, so the instance the test
        // drives uses the RecordingCamera, the test's manual clock and the fixture's media
        // sources.
        env->container.overrideWith(cameraServiceProvider, camera);
        env->container.overrideWith(roomLivekitProviderProvider,
                                    new RoomLivekitProvider(RoomType::Private,
                                                            exam::acquire(env->container, cameraServiceProvider),
                                                            env->clock, sources));
        // held keeps the watched provider alive for the whole test; room is read from it once and
        // used through every helper.
        held = env->container.watch(roomLivekitProviderProvider);
        room = held.get<RoomLivekitProvider>();
    }

    // Every caught line is checked against every token and URL that passed through connect or was
    // added to secrets by a test body, so a leak in any test fails here.
    void TearDown() override
    {
        for (const auto &message : catcher.messages()) {
            for (const QString &secret : secrets)
                EXPECT_FALSE(message.text.contains(secret)) << "a log line carries a room's token or URL";
        }
    }

    // The token and URL are added to secrets before joining. If the callback never comes, the
    // EXPECT reports the timeout and a "no answer" failure is returned, so the caller's isRight
    // check fails instead of reading an empty optional.
    Result<Unit> connect(const std::optional<QString> &token, const std::optional<QString> &url)
    {
        if (token)
            secrets << *token;
        if (url)
            secrets << *url;
        std::optional<Result<Unit>> outcome;
        room->connectRoom(token, url, [&](const Result<Unit> &result) { outcome = result; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(failure<Unit>(u"no answer"_s));
    }

    // A proctor in the same room, on the library alone.
    std::unique_ptr<LiveRoom> joinAsProctor(const QString &roomName, const QString &identity)
    {
        LiveRoomOptions options;
        // The proctor's remote audio goes to a fakesink with sync off, so no real audio output is
        // needed.
        options.audioOutput = u"fakesink sync=false"_s;
        auto proctor = std::make_unique<LiveRoom>(options);
        proctor->connectToRoom(fake.roomUrl(), fake.token(roomName, identity));
        // A timeout is reported but the proctor is still returned; the caller's own waits then
        // fail on it.
        EXPECT_TRUE(waitUntil([&] { return proctor->connectionState() == LiveRoom::ConnectionState::Connected; }));
        return proctor;
    }

    LiveTrackPublication *localCamera() const
    {
        // Null when there is no local participant yet or it has no camera publication. cameraOn
        // also needs the publication unmuted, and cameraPublished needs a track as well, so a
        // muted or track-less publication counts as off.
        auto *local = room->room()->localParticipant();
        return local ? local->publication(Source::Camera) : nullptr;
    }
    bool cameraOn() const { return localCamera() && !localCamera()->isMuted(); }
    bool cameraPublished() const { return cameraOn() && localCamera()->hasTrack(); }
    bool cameraTimersRun() const
    {
        // The provider's waits are known only by their interval on the manual clock: either the
        // camera time limit or the subscriber check running counts as the camera's timers being
        // active.
        const QList<int> running = env->clock->activeIntervals();
        return running.contains(RoomLivekitProvider::cameraTimeoutMs)
               || running.contains(RoomLivekitProvider::subscriberCheckMs);
    }

    FakeLiveKit fake;
    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::shared_ptr<LiveTestMediaSources> sources = std::make_shared<LiveTestMediaSources>();
    // Handed to overrideWith in SetUp; the fixture keeps the pointer only to read calls and drive
    // releases.
    RecordingCamera *camera = new RecordingCamera;
    // Members are destroyed in reverse order of declaration, so held lets go of the provider
    // before env's container, the service and the fake server go away.
    ProviderSubscription held;
    RoomLivekitProvider *room = nullptr;
    QStringList secrets;
    MessageCatcher catcher;
};

TEST_F(SessionLiveRoomTest, TheSameCredentialsJoinOnceAndOtherCredentialsLeaveFirst)
{
    const QString first = uniqueRoom();
    const QString second = uniqueRoom();
    const QString me = u"examinee-"_s + first;
    const QString url = fake.roomUrl().toString();
    const QString token = fake.token(first, me);

    // Asked twice while the first join is under way: one join answers both.
    std::optional<Result<Unit>> early;
    // This first call is left pending; the helper's call just after it carries the same token and
    // URL while the join is under way, and both callbacks must be answered by that single join.
    room->connectRoom(token, url, [&](const Result<Unit> &result) { early = result; });
    ASSERT_TRUE(connect(token, url).isRight());
    ASSERT_TRUE(early && early->isRight());
    EXPECT_TRUE(room->isConnected());
    EXPECT_FALSE(room->state().loading);

    // A call after the join has finished must return at once with the "Already connected" log,
    // never set loading, and leave the fake with exactly one join for this identity.
    ASSERT_TRUE(connect(token, url).isRight());
    EXPECT_TRUE(catcher.contains(u"Already connected to the room"_s));
    EXPECT_FALSE(room->state().loading);
    EXPECT_EQ(fake.events(u"join"_s, me).size(), 1) << "no second join";

    // Same identity, the other room's token. In the server's log, left keeps only the first
    // client_leave by this identity (the left < 0 guard), while joinedSecond keeps the last join
    // into the second room; the leave must come first.
    ASSERT_TRUE(connect(fake.token(second, me), url).isRight());
    EXPECT_EQ(room->room()->name(), second);
    const QJsonArray log = fake.log();
    qsizetype left = -1;
    qsizetype joinedSecond = -1;
    for (qsizetype i = 0; i < log.size(); ++i) {
        const QJsonObject e = log[i].toObject();
        if (e[u"identity"_s] == me && e[u"event"_s] == u"client_leave"_s && left < 0)
            left = i;
        if (e[u"identity"_s] == me && e[u"event"_s] == u"join"_s && e[u"room"_s] == second)
            joinedSecond = i;
    }
    ASSERT_GE(left, 0) << "the first room was left";
    EXPECT_LT(left, joinedSecond) << "before the second was joined";

    std::optional<Result<Unit>> left2;
    // The answer comes back synchronously here, so left2 is checked without waiting.
    room->disconnectRoom([&](const Result<Unit> &result) { left2 = result; });
    ASSERT_TRUE(left2 && left2->isRight());
    EXPECT_FALSE(room->isConnected());
}

TEST_F(SessionLiveRoomTest, MediaRequestsRunOneAfterAnotherAroundTheCameraHandOver)
{
    const QString name = uniqueRoom();
    ASSERT_TRUE(connect(fake.token(name, u"examinee"_s), fake.roomUrl().toString()).isRight());
    // Holding the first release keeps all four requests queued, so the test can see that nothing
    // after it has run yet.
    camera->holdRelease = true;

    room->handleMediaRequest({RequestMediaType::CAMERA});
    room->handleMediaRequest({RequestMediaType::MIC});
    room->handleMediaRequest({RequestMediaType::CAMERA_OFF});
    room->handleMediaRequest({RequestMediaType::CAMERA});
    ASSERT_TRUE(drainEvents());
    // The first request waits for the pre-exam camera; the rest wait for it.
    EXPECT_EQ(camera->calls, QStringList{u"dispose"_s});
    EXPECT_FALSE(cameraOn()) << "no camera before the device is free";
    EXPECT_FALSE(room->room()->localParticipant()->isMicrophoneEnabled()) << "the microphone waits its turn";

    // The first release lets CAMERA, MIC and CAMERA_OFF run in order: CAMERA_OFF reopens the
    // pre-exam camera (initialize), and the second CAMERA then asks for the device again
    // (dispose), which is held once more.
    camera->finishReleases();
    ASSERT_TRUE(drainEvents());
    // CAMERA, MIC and CAMERA_OFF ran; the second CAMERA waits for its release.
    EXPECT_EQ(camera->calls, (QStringList{u"dispose"_s, u"initialize"_s, u"dispose"_s}));
    EXPECT_TRUE(room->room()->localParticipant()->isMicrophoneEnabled());
    EXPECT_FALSE(cameraOn());
    EXPECT_FALSE(cameraTimersRun()) << "the camera request has not gone through yet";

    camera->finishReleases();
    // After the second release the camera publishes and its timers start. The contains check
    // matters because a missing "muted" key would read as false and pass too early.
    ASSERT_TRUE(waitUntil([&] { return cameraPublished(); }));
    EXPECT_TRUE(cameraTimersRun());
    EXPECT_TRUE(waitUntil([&] {
        const QJsonObject track = fake.track(name, u"examinee"_s, u"CAMERA"_s);
        return track.contains(u"muted"_s) && !track.value(u"muted"_s).toBool();
    }));
}

TEST_F(SessionLiveRoomTest, EachCameraRequestRestartsTheFiveMinutesAndNobodyWatchingEndsItEarlier)
{
    const QString name = uniqueRoom();
    ASSERT_TRUE(connect(fake.token(name, u"examinee"_s), fake.roomUrl().toString()).isRight());
    // The proctor joins first so that the subscriber check finds a watcher and does not end the
    // camera during the time-limit part of the test.
    auto proctor = joinAsProctor(name, u"proctor"_s);
    ASSERT_TRUE(waitUntil([&] { return room->room()->remoteParticipants().size() == 1; }));

    room->handleMediaRequest({RequestMediaType::CAMERA});
    ASSERT_TRUE(waitUntil([&] { return cameraPublished(); }));
    env->clock->advance(200 * secondMs);
    EXPECT_TRUE(cameraOn()) << "watched, and within the five minutes";
    // The second request comes at t = 200 s. The first request's limit would have ended at t = 300
    // s; the second one's ends at t = 500 s. After 299 s more the clock is at 499 s and the camera
    // is still on; one more second reaches 500 s and turns it off.
    room->handleMediaRequest({RequestMediaType::CAMERA});
    ASSERT_TRUE(drainEvents());
    // A request while the camera is already on still asks the pre-exam camera for the device
    // again, so calls shows two disposes.
    EXPECT_EQ(camera->calls, (QStringList{u"dispose"_s, u"dispose"_s}));

    env->clock->advance(299 * secondMs);
    EXPECT_TRUE(cameraOn()) << "300 s after the first request the second one still holds";
    env->clock->advance(1 * secondMs);
    EXPECT_FALSE(cameraOn()) << "300 s after the second request";
    EXPECT_EQ(camera->calls.last(), u"initialize"_s) << "the pre-exam camera is open again";
    EXPECT_TRUE(catcher.contains(u"Camera automatically disabled after 5 minutes"_s));
    EXPECT_FALSE(cameraTimersRun());

    // On again; the proctor leaves; the next 10 s check switches it off.
    room->handleMediaRequest({RequestMediaType::CAMERA});
    ASSERT_TRUE(waitUntil([&] { return cameraPublished(); }));
    proctor->disconnectFromRoom();
    ASSERT_TRUE(waitUntil([&] { return room->room()->remoteParticipants().isEmpty(); }));
    // callsBefore isolates the hand-overs caused by this check: exactly one initialize, and the
    // timers are stopped.
    const int callsBefore = int(camera->calls.size());
    env->clock->advance(10 * secondMs);
    EXPECT_FALSE(cameraOn());
    EXPECT_EQ(camera->calls.mid(callsBefore), QStringList{u"initialize"_s});
    EXPECT_TRUE(catcher.contains(u"Camera disabled due to no subscribers"_s));
    EXPECT_FALSE(cameraTimersRun());
}

// A screen request tells the "screen_share" channel first, without waiting
// for its answer: the screen goes out (as one layer, as the exam's room
// options ask) whether the platform's side answers, fails or is missing.
TEST_F(SessionLiveRoomTest, TheScreenShareChannelIsToldBeforeTheShareStarts)
{
    using Answer = std::optional<Result<QVariant>>;
    // One case per outcome of the channel's native call: a success, a failure, and std::nullopt
    // for no answer at all.
    const struct
    {
        const char *name;
        Answer answer;
    } cases[] = {
        {"answers", success(QVariant())},
        {"fails", failure<QVariant>(u"no service"_s)},
        {"missing", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = uniqueRoom();
        ASSERT_TRUE(connect(fake.token(name, u"examinee"_s), fake.roomUrl().toString()).isRight());
        QStringList calls;
        bool sharingAtTheCall = true;
        // answer is copied per case. The handler records each method called and whether screen
        // sharing was already on at the moment of the call.
        room->screenShareChannel()->setNativeHandler([&, answer = c.answer](const QString &method) {
            calls << method;
            sharingAtTheCall = room->room()->localParticipant()->isScreenShareEnabled();
            return answer;
        });

        room->handleMediaRequest({RequestMediaType::SCREEN});
        ASSERT_TRUE(waitUntil([&] { return !fake.track(name, u"examinee"_s, u"SCREEN_SHARE"_s).isEmpty(); }));
        EXPECT_EQ(calls, QStringList{u"startService"_s});
        EXPECT_FALSE(sharingAtTheCall) << "the channel is told before the share starts";
        EXPECT_TRUE(room->room()->localParticipant()->isScreenShareEnabled());
        const QJsonArray added = fake.events(u"add_track"_s, u"examinee"_s);
        ASSERT_FALSE(added.isEmpty());
        // A missing "layers" key reads as an empty array, so this passes with zero or one layer
        // recorded and fails only on more.
        EXPECT_LE(added.last().toObject().value(u"layers"_s).toArray().size(), 1);

        // Each case leaves its room before the next one joins a fresh room.
        std::optional<Result<Unit>> left;
        room->disconnectRoom([&](const Result<Unit> &result) { left = result; });
        ASSERT_TRUE(waitUntil([&] { return left.has_value(); }));
    }
}

TEST_F(SessionLiveRoomTest, LettingGoOfTheRoomLeavesIt)
{
    // The application's own provider, not the test's.
    TestContainer own(service);
    // A separate container with no overrides, so the provider is the one the application builds.
    ProviderSubscription mine = own.container.watch(roomLivekitProviderProvider);
    auto *provider = mine.get<RoomLivekitProvider>();
    ASSERT_NE(provider, nullptr);
    const QString name = uniqueRoom();
    std::optional<Result<Unit>> joined;
    provider->connectRoom(fake.token(name, u"leaver"_s), fake.roomUrl().toString(),
                          [&](const Result<Unit> &result) { joined = result; });
    ASSERT_TRUE(waitUntil([&] { return joined.has_value(); }));
    ASSERT_TRUE(joined->isRight());
    // Dropping the only subscription must remove the provider from the container, and disposing it
    // must leave the room on the server.
    mine.release();
    ASSERT_TRUE(waitUntil([&] { return !own.container.exists(roomLivekitProviderProvider); }));
    EXPECT_TRUE(waitUntil([&] { return !fake.events(u"client_leave"_s, u"leaver"_s).isEmpty(); }));
}

// One exam end to end: the examinee's client joins its private room with the
// exam service's credentials; a proctor's request over the service reaches
// the examinee's socket and publishes the camera (VP8 at the server);
// "camera_off" mutes it; leaving leaves the room.
TEST_F(SessionLiveRoomTest, AProctorsRequestsOverTheSocketSwitchTheExamineesCamera)
{
    constexpr qint64 examId = 101;
    const QString examinee = u"101"_s;
    const QString privateRoom = u"exam-101-101"_s;
    // The demo identifier's access token is stored, so the session's calls to the service act as
    // the examinee.
    env->tokens->write(TokenStore::accessTokenKey,
                       service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString(), {});
    ExamModel exam;
    exam.id = examId;
    env->container.read(examProviderProvider)->selectExam(exam);
    // Listening with an empty callback only keeps the service alive for the test.
    ProviderSubscription sessionHeld = env->container.listen(environmentServiceProvider, [] {});
    auto *session = sessionHeld.get<EnvironmentService>();

    // The room view's tiles, checked as a model from empty to filled.
    QAbstractItemModelTester tester(room->tiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    bool joined = false;
    session->initializeLiveKit([&] { joined = true; });
    ASSERT_TRUE(waitUntil([&] { return joined; }));
    ASSERT_TRUE(room->isConnected()) << "the session joins its private room with the service's credentials";
    const StreamTokenExamResponse credentials = session->state().streamExamResponse.value().privateRoom.value();
    ASSERT_EQ(credentials.roomName, privateRoom);
    // The session's private-room token and URL join secrets, so TearDown also checks that no log
    // line carries them.
    secrets << credentials.token.value_or(QString()) << credentials.url.value_or(QString());
    EXPECT_EQ(fake.events(u"join"_s, examinee).last().toObject().value(u"room"_s).toString(), privateRoom);

    ProviderSubscription socketHeld = env->container.listen(environmentSocketServiceProvider, [] {});
    auto *socket = socketHeld.get<EnvironmentSocketService>();
    socket->connect(QString::number(examId));
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));

    // The proctor: its own client, its own token, the same exam service.
    TestContainer proctorSide(service);
    // The proctor uses a different identifier's token in its own container, so its calls go
    // through the service as another user.
    proctorSide.tokens->write(TokenStore::accessTokenKey,
                              service.issueTokens(u"3234567890"_s).value(u"accessToken"_s).toString(), {});
    ProviderSubscription proctorHeld = proctorSide.container.watch(environmentRepositoryProvider);
    auto *proctorApi = proctorHeld.get<EnvironmentRepository>();
    std::optional<Result<StreamTokenExamResponse>> watchCredentials;
    proctorApi->connectToExamStream(examId, 101, [&](const auto &answer) { watchCredentials = answer; });
    ASSERT_TRUE(waitUntil([&] { return watchCredentials.has_value(); }));
    ASSERT_TRUE(watchCredentials->isRight());
    ASSERT_EQ(watchCredentials->right().roomName, privateRoom);
    secrets << watchCredentials->right().token.value_or(QString());
    LiveRoomOptions options;
    options.audioOutput = u"fakesink sync=false"_s;
    LiveRoom proctorRoom(options);
    proctorRoom.connectToRoom(QUrl(watchCredentials->right().url.value()), watchCredentials->right().token.value());
    ASSERT_TRUE(waitUntil([&] { return proctorRoom.remoteParticipant(examinee) != nullptr; }));

    // Each request is sent through the proctor's API, and the service must accept it. Its effect
    // on the examinee arrives over the socket and is checked separately by the waits that follow.
    auto request = [&](RequestMediaType type) {
        std::optional<Result<Unit>> sent;
        proctorApi->requestMedia(examId, 101, type, [&](const Result<Unit> &answer) { sent = answer; });
        EXPECT_TRUE(waitUntil([&] { return sent.has_value(); }));
        EXPECT_TRUE(sent && sent->isRight());
    };
    request(RequestMediaType::CAMERA);
    ASSERT_TRUE(waitUntil([&] { return cameraPublished(); }));
    EXPECT_EQ(camera->calls, QStringList{u"dispose"_s});
    // The single row's key is the examinee identity and source ("101/camera"), and its local role
    // is true.
    ASSERT_EQ(room->tiles()->rowCount(), 1) << "the proctor shows no video, the examinee's camera is the one tile";
    EXPECT_EQ(room->tiles()->data(room->tiles()->index(0), room->tiles()->roleOf("key")).toString(), u"101/camera"_s);
    EXPECT_TRUE(room->tiles()->data(room->tiles()->index(0), room->tiles()->roleOf("local")).toBool());
    // A keyframe count above zero shows the camera's video actually reached the server, not only
    // the publication.
    ASSERT_TRUE(waitUntil([&] {
        return fake.track(privateRoom, examinee, u"CAMERA"_s).value(u"keyframes"_s).toInt() > 0;
    })) << "the camera's video reaches the server";
    bool vp8 = false;
    // Any track_received event for the examinee with a VP8 codec counts; the comparison ignores
    // case.
    for (const QJsonValue e : fake.events(u"track_received"_s, examinee))
        vp8 |= e[u"codec"_s].toString().compare(u"video/VP8"_s, Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(vp8);
    LiveParticipant *seen = proctorRoom.remoteParticipant(examinee);
    ASSERT_TRUE(waitUntil([&] {
        auto *p = seen->publication(Source::Camera);
        return p && p->framesReceived() > 0;
    })) << "the proctor sees the camera";

    // CAMERA_OFF must mute the track at the server, reopen the pre-exam camera and stop the
    // camera's timers.
    request(RequestMediaType::CAMERA_OFF);
    ASSERT_TRUE(waitUntil([&] { return fake.track(privateRoom, examinee, u"CAMERA"_s).value(u"muted"_s).toBool(); }))
        << "camera_off mutes it at the server";
    EXPECT_EQ(camera->calls, (QStringList{u"dispose"_s, u"initialize"_s}));
    EXPECT_FALSE(cameraTimersRun());

    bool exited = false;
    // Exiting must disconnect the room; the server records the leave, and the proctor stops seeing
    // the examinee.
    session->safeExitExam([&] { exited = true; });
    ASSERT_TRUE(waitUntil([&] { return exited; }));
    EXPECT_FALSE(room->isConnected());
    ASSERT_TRUE(waitUntil([&] { return !fake.events(u"client_leave"_s, examinee).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return proctorRoom.remoteParticipant(examinee) == nullptr; }));
    proctorRoom.disconnectFromRoom();
}

} // namespace

// The narrow waiting step's start-up is what joins the exam's private room:
// its first step asks the service for the credentials and connects.
TEST_F(SessionLiveRoomTest, TheWaitingStepJoinsTheExamsPrivateRoom)
{
    env->tokens->write(TokenStore::accessTokenKey,
                       service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString(), {});
    ExamModel exam;
    exam.id = 101;
    env->container.read(examProviderProvider)->selectExam(exam);
    // Only the room is real here: no face models, detector or microphone.
    env->container.overrideWith(faceScannerServiceProvider, new SessionFaceScanner);
    env->container.overrideWith(faceVerifyProviderProvider, new SessionFaceModels);
    env->container.overrideWith(voiceVadProviderProvider, new SessionVoiceDetector);
    // Global lookups point at this test's container while the step lives; the step is destroyed
    // before the pointer is cleared.
    ProviderContainer::setCurrent(&env->container);
    auto step = std::make_unique<WaitingStep>();
    step->start();
    // isPolling turning true marks the step as past its first step, by which time the room must
    // already be joined.
    ASSERT_TRUE(waitUntil([&] { return step->isPolling(); }));
    ASSERT_TRUE(room->isConnected());
    EXPECT_EQ(fake.events(u"join"_s, u"101"_s).last().toObject().value(u"room"_s).toString(), u"exam-101-101"_s);
    step.reset();
    ProviderContainer::setCurrent(nullptr);
}
