/*
 * Exercises the environment socket service against an in-process exam service that plays both the
 * HTTP API and the socket peer, whose log the tests read and whose behaviour they steer through
 * environment() calls. The fixture writes a machine-id file, builds a container around the
 * service, stores a freshly issued access token, replaces the live room with a recorder and
 * selects exam 42 before any test runs. Tests reach the socket service through one held
 * subscription, which keeps it alive until released. All socket, retry, heartbeat and poll waits
 * run on the container's manual clock and are fired by hand. TearDown then checks that no captured
 * log line carries any access token.
 */
#include "TestContainer.h"
#include "TestSupport.h"

#include "features/environment/EnvironmentProviders.h"
#include "features/environment/data/ClockTimerFactory.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/SocketEnvironmentRepository.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "shared/http/DeviceHeaders.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// Replaces the live room so a test can see which media requests the socket service passed on; it
// keeps only each request's type.
class RecordingMediaTarget : public SessionLiveRoom
{
public:
    void handleMediaRequest(const RequestMediaModel &request) override { requests->append(request.type); }
    // The list sits behind a shared pointer, so every copy of the target appends to and reads one
    // list.
    std::shared_ptr<QList<RequestMediaType>> requests = std::make_shared<QList<RequestMediaType>>();
};

class EnvironmentSocketTest : public ::testing::Test
{
protected:
    // The order matters: the machine-id path and the access token are in place before the
    // container is built and before any test reads a provider.
    void SetUp() override
    {
        // Everything below talks to this service, so a service that failed to start ends the test
        // here.
        ASSERT_TRUE(service.isReady());
        machineId.open();
        machineId.write("0123456789abcdef\n");
        // Flushed so the id is on disk when it is read back by path; the handshake test compares
        // the user-agent with the hash of this identifier.
        machineId.flush();
        DeviceHeaders::setMachineIdPath(machineId.fileName());
        env = std::make_unique<TestContainer>(service);
        // Kept in the fixture as well as the token store, so TearDown can search the log for it.
        accessToken = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        env->tokens->write(TokenStore::accessTokenKey, accessToken, {});
        // Media requests the socket service forwards land in the recorder instead of a real room.
        env->container.overrideWith(roomLivekitProviderProvider, media);
        ExamModel exam;
        exam.id = 42;
        // Exam 42 matches the id the tests connect with and the gen-keys path keyFetches() counts.
        env->container.read(examProviderProvider)->selectExam(exam);
    }

    void TearDown() override
    {
        // Released before the log check, so lines logged while the service and its socket are
        // disposed are checked too.
        listening.release();
        for (const auto &message : catcher.messages()) {
            // accessToken can hold several tokens joined by '|' (the reconnection test adds the
            // refreshed one), each searched for on its own.
            for (const QString &token : accessToken.split(u'|'))
                EXPECT_FALSE(message.text.contains(token)) << "a log line carries an access token";
        }
    }

    // Subscribes on the first call only; later calls return the same instance. The empty callback
    // ignores change notices, and releasing `listening` lets the container dispose the service.
    EnvironmentSocketService *socketService()
    {
        if (!listening.isActive())
            listening = env->container.listen(environmentSocketServiceProvider, [] {});
        return listening.get<EnvironmentSocketService>();
    }

    // The peer's record of the socket: one entry per connect, received event or disconnect, in the
    // order they happened.
    QJsonArray socketLog() const { return service.environment("GET", u"socket-log"_s).toArray(); }

    // Keeps whole entries, so tests can check an event's args and its ack flag as well as its
    // count.
    QList<QJsonObject> events(const QString &name) const
    {
        QList<QJsonObject> found;
        for (const QJsonValue entry : socketLog()) {
            if (entry[u"type"_s] == u"event"_s && entry[u"event"_s] == name)
                found.append(entry.toObject());
        }
        return found;
    }

    int connects() const
    {
        int count = 0;
        for (const QJsonValue entry : socketLog())
            count += entry[u"type"_s] == u"connect"_s;
        return count;
    }

    void emitEvent(const QString &event, const QJsonArray &args)
    {
        service.environment("POST", u"emit"_s, {{u"event"_s, event}, {u"args"_s, args}});
    }

    // Counts the HTTP fetches of exam 42's keys, which is what each environment status check
    // sends.
    int keyFetches() const
    {
        int count = 0;
        for (const QJsonValue entry : service.requests())
            count += entry[u"path"_s] == u"/environment/user/gen-keys/42"_s;
        return count;
    }

    // The running timers of the socket (the client's and the repository's
    // own retry), on the test's clock. The tests pick the one wait they mean
    // and fire it: the peer's own time runs on the wall clock.
    QList<ManualTimer *> socketTimers() const
    {
        QList<ManualTimer *> found;
        // Timers of other names, such as the status poll, are left out.
        for (ManualTimer *timer : env->clock->runningTimers()) {
            if (timer->objectName() == ClockTimerFactory::timerName)
                found.append(timer);
        }
        return found;
    }

    // The one running socket timer of this interval.
    ManualTimer *activeTimer(int interval) const
    {
        for (ManualTimer *timer : socketTimers()) {
            if (timer->interval() == interval)
                return timer;
        }
        return nullptr;
    }

    // The service's own status poll, when it runs.
    ManualTimer *statusPoll() const
    {
        for (ManualTimer *timer : env->clock->runningTimers()) {
            // A 15 s timer that is not a socket timer is taken to be the poll.
            if (timer->interval() == 15'000 && timer->objectName() != ClockTimerFactory::timerName)
                return timer;
        }
        return nullptr;
    }

    // The examinee's entry report for the selected exam, as the exam shell sends it.
    void enter()
    {
        // The watch keeps the repository alive until the answer arrives; the callback writes into
        // `sent`, which waitUntil polls while the event loop runs.
        ProviderSubscription held = env->container.watch(environmentRepositoryProvider);
        CreateDeviceReportDto entered;
        entered.examId = 42;
        entered.type = ReportType::EXAM_ENTERED;
        std::optional<Result<ReportModel>> sent;
        held.get<EnvironmentRepository>()->createUserReport(entered,
                                                            [&](const Result<ReportModel> &answer) { sent = answer; });
        // These asserts return only from this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
        ASSERT_TRUE(sent->isRight());
    }

    // The local service's face key reaches the examinee once they have entered
    // and their socket is there, whichever comes second (the service's face
    // check is done by then), and not before.
    void expectTheFaceKeyOnceEnteredAndConnected(bool enterFirst)
    {
        EnvironmentSocketService *socket = socketService();
        if (enterFirst)
            ASSERT_NO_FATAL_FAILURE(enter());
        // With enterFirst the entry report is already in, so the key may arrive with the
        // connection itself.
        socket->connect(u"42"_s);
        ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
        if (!enterFirst) {
            // A ping sent after the connection arrives after anything the
            // connection itself brought.
            emitEvent(u"ping"_s, {});
            ASSERT_TRUE(waitUntil([&] { return socket->state().pingCount == 1; }));
            EXPECT_FALSE(socket->state().faceKey.has_value());
            ASSERT_NO_FATAL_FAILURE(enter());
        }
        ASSERT_TRUE(waitUntil([&] { return socket->state().faceKey.has_value(); }));
        EXPECT_EQ(socket->state().faceKey->type, GenKeyModelEnum::face);
        EXPECT_EQ(socket->state().faceKey->status, GenKeyStatusEnum::success);
        // The entry brings only the face key; the environment key stays unset.
        EXPECT_FALSE(socket->state().envKey.has_value());
    }

    // Members are destroyed in reverse order, so the subscription and then the container go before
    // the service they talk to; the catcher, built before SetUp runs, records every line from
    // SetUp onward.
    ExamService service;
    std::unique_ptr<TestContainer> env;
    QTemporaryFile machineId;
    QString accessToken;
    // Handed to the container in SetUp; the fixture keeps the pointer only to read the recorded
    // requests.
    RecordingMediaTarget *media = new RecordingMediaTarget;
    ProviderSubscription listening;
    exam::testing::MessageCatcher catcher;
};

} // namespace

TEST_F(EnvironmentSocketTest, HandshakeJoinAndPing)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));

    // The handshake is the first log entry; its auth keys are checked in order, and the user-agent
    // is the hash of the machine identifier written in SetUp.
    const QJsonObject handshake = socketLog().first().toObject();
    EXPECT_EQ(handshake[u"authKeys"_s].toArray(),
              (QJsonArray{u"token"_s, u"user-agent"_s, u"Platform"_s, u"Device-Name"_s}));
    EXPECT_EQ(handshake[u"auth"_s][u"Platform"_s], u"windows"_s);
    EXPECT_EQ(handshake[u"auth"_s][u"user-agent"_s].toString(),
              DeviceHeaders::deviceHash(DeviceHeaders::deviceIdentifierText().value_or(QString())));

    ASSERT_TRUE(waitUntil([&] { return !events(u"joinExamEnv"_s).isEmpty(); }));
    const QJsonObject join = events(u"joinExamEnv"_s).first();
    // Connected with the string "42", yet the join carries the id as a JSON number, which the
    // isDouble check pins down.
    EXPECT_EQ(join[u"args"_s].toArray(), (QJsonArray{QJsonObject{{u"examId"_s, 42}}}));
    EXPECT_TRUE(join[u"args"_s][0][u"examId"_s].isDouble());
    EXPECT_FALSE(join[u"ack"_s].toBool());
    // The server's greeting is logged as it came.
    EXPECT_TRUE(catcher.contains(u"Socket connected {\"socketId\":"_s));

    // The peer's ping comes back as a pong with the same args and no ack; the client counts pings,
    // not pongs.
    emitEvent(u"ping"_s, {QJsonObject{{u"t"_s, 1}}});
    ASSERT_TRUE(waitUntil([&] { return !events(u"pong"_s).isEmpty(); }));
    EXPECT_EQ(events(u"pong"_s).first()[u"args"_s].toArray(), (QJsonArray{QJsonObject{{u"t"_s, 1}}}));
    EXPECT_FALSE(events(u"pong"_s).first()[u"ack"_s].toBool());
    ASSERT_TRUE(waitUntil([&] { return socket->state().pingCount == 1; }));
    EXPECT_EQ(socket->state().pongCount, 0);
    EXPECT_FALSE(socket->state().isPinging);
    EXPECT_TRUE(socket->state().lastPingTime.has_value());

    // A second connect registers nothing twice; another exam is joined at once.
    socket->connect(u"43"_s);
    // A second connect while connected opens no new socket, as connects() staying 1 shows, and
    // sends only a new join for exam 43.
    ASSERT_TRUE(waitUntil([&] { return events(u"joinExamEnv"_s).size() == 2; }));
    EXPECT_EQ(events(u"joinExamEnv"_s).last()[u"args"_s][0][u"examId"_s].toInt(), 43);
    emitEvent(u"ping"_s, {});
    ASSERT_TRUE(waitUntil([&] { return events(u"pong"_s).size() == 2; }));
    // After draining, the counts must still read two pongs and one connect: had the handlers been
    // registered twice, the second ping would have been answered twice.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(events(u"pong"_s).size(), 2);
    EXPECT_EQ(socket->state().pingCount, 2);
    EXPECT_EQ(connects(), 1);
}

TEST_F(EnvironmentSocketTest, EventsFoldIntoTheStateAndBadPayloadsAreDropped)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));

    struct Bad
    {
        QString event;
        QJsonArray args;
        QString log;
    };
    // Each bad payload names the log line its rejection writes; a missing argument reads as null
    // data, a non-object as not a Map, and a key record with a bad status fails to parse.
    const QList<Bad> bad{
        {u"examWarning"_s, {}, u"Received null data"_s},
        {u"examWarning"_s, {QJsonArray{1}}, u"Received data is not a Map"_s},
        {u"examExpulsion"_s, {QJsonValue::Null}, u"Received null data"_s},
        {u"exam_node_report"_s, {u"x"_s}, u"Received data is not a Map"_s},
        {u"request_media"_s, {}, u"Received null data"_s},
        {u"client_connected"_s, {5}, u"Received data is not a Map"_s},
        {u"exam_gen_key"_s, {}, u"Error parsing exam key data: "_s},
        {u"exam_gen_key"_s, {QJsonObject{{u"status"_s, u"expired"_s}}}, u"Error parsing exam key data: "_s},
    };
    for (const Bad &b : bad) {
        // A fresh catcher per case, so the expected line has to come from this event and not from
        // an earlier one.
        exam::testing::MessageCatcher local;
        emitEvent(b.event, b.args);
        EXPECT_TRUE(waitUntil([&] { return local.contains(b.log); })) << b.event.toStdString();
    }
    // Dropped without a wait: the later check that warnings[0] holds the next warning's message
    // shows this record was never stored.
    emitEvent(u"examWarning"_s, {QJsonObject{{u"actionType"_s, u"kick"_s}}}); // unreadable record
    EXPECT_TRUE(socket->state().warnings.isEmpty());

    const QJsonObject warning{{u"actionType"_s, u"warning"_s}, {u"message"_s, u"اخطار"_s}};
    emitEvent(u"examWarning"_s, {warning});
    emitEvent(u"examExpulsion"_s, {QJsonObject{{u"actionType"_s, u"expulsion"_s}}});
    emitEvent(u"examWarning"_s, {QJsonObject{{u"actionType"_s, u"both"_s}}});
    ASSERT_TRUE(waitUntil([&] { return socket->state().warnings.size() == 3; }));
    EXPECT_EQ(socket->state().warnings[0].message, u"اخطار"_s);
    EXPECT_EQ(socket->state().warnings[1].actionType, ActionType::EXPULSION);
    EXPECT_EQ(socket->state().warnings[2].actionType, ActionType::BOTH);

    // The first key carries type face and exam 42 and fills faceKey; the second, type room with
    // status failure and no examId, fills envKey.
    const GenKeyModel face{u"secret-face-key"_s, 42, {}, GenKeyModelEnum::face, GenKeyStatusEnum::success};
    emitEvent(
        u"exam_gen_key"_s,
        {QJsonObject{
            {u"key"_s, u"secret-face-key"_s}, {u"type"_s, u"face"_s}, {u"status"_s, u"success"_s}, {u"examId"_s, 42}}});
    emitEvent(u"exam_gen_key"_s,
              {QJsonObject{{u"key"_s, u"secret-room-key"_s}, {u"type"_s, u"room"_s}, {u"status"_s, u"failure"_s}}});
    // The room key is emitted last, so once envKey is set both keys are in the state.
    ASSERT_TRUE(waitUntil([&] { return socket->state().envKey.has_value(); }));
    EXPECT_EQ(socket->state().faceKey, face);
    EXPECT_EQ(socket->state().envKey->status, GenKeyStatusEnum::failure);
    // Neither key value may reach any log line; the key's text form prints "key: " without it.
    for (const QString &text : catcher.warnings() + QStringList{})
        EXPECT_FALSE(text.contains(u"secret-"_s));
    for (const auto &message : catcher.messages())
        EXPECT_FALSE(message.text.contains(u"secret-"_s)) << message.text.toStdString();
    // The log writes each record's text form, the key's without the key.
    EXPECT_TRUE(catcher.contains(u"Exam warning received: SendExpulsionWarningResponseModel(actionType: warning, "
                                 "message: اخطار, "_s));
    EXPECT_TRUE(
        catcher.contains(u"Exam expulsion received: SendExpulsionWarningResponseModel(actionType: expulsion"_s));
    EXPECT_TRUE(catcher.contains(u"Exam key generated: GenKeyModel(key: "_s));

    // A node report is added so the reset below can be seen clearing it.
    emitEvent(u"exam_node_report"_s, {QJsonObject{{u"id"_s, u"r1"_s}, {u"type"_s, u"tab_switch"_s}}});
    ASSERT_TRUE(waitUntil([&] { return socket->state().report.size() == 1; }));
    // With false the face key survives while the environment key and the report are cleared; with
    // true the face key goes too.
    socket->resetGenKeys(false);
    EXPECT_TRUE(socket->state().faceKey.has_value());
    EXPECT_FALSE(socket->state().envKey.has_value());
    EXPECT_TRUE(socket->state().report.isEmpty());
    socket->resetGenKeys(true);
    EXPECT_FALSE(socket->state().faceKey.has_value());

    // In the default examinee role a media request reaches the live room with its type mapped,
    // camera to CAMERA.
    emitEvent(u"request_media"_s, {QJsonObject{{u"type"_s, u"camera"_s}}});
    ASSERT_TRUE(waitUntil([&] { return media->requests->size() == 1; }));
    EXPECT_EQ(media->requests->first(), RequestMediaType::CAMERA);
    EXPECT_TRUE(socket->state().toString().startsWith(u"EnvSocketState(onlineUsers: "_s));
}

TEST_F(EnvironmentSocketTest, ProctorIgnoresMediaRequestsAndNonNumericIdsAreNotJoined)
{
    EnvironmentSocketService *socket = socketService();
    // The proctor role with an empty exam id: no join is sent and media requests are ignored.
    socket->connect(QString(), EnvironmentSocketService::Role::Proctor);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    emitEvent(u"request_media"_s, {QJsonObject{{u"type"_s, u"mic"_s}}});
    // Events arrive in order, so once this ping is counted the media request before it has been
    // handled.
    emitEvent(u"ping"_s, {});
    ASSERT_TRUE(waitUntil([&] { return socket->state().pingCount == 1; }));
    EXPECT_TRUE(media->requests->isEmpty());
    EXPECT_TRUE(events(u"joinExamEnv"_s).isEmpty());
}

TEST_F(EnvironmentSocketTest, KickEndsTheSessionWithoutReconnect)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    // The peer ends the session on its side; the client treats that as final.
    service.environment("POST", u"kick"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::disconnected; }));
    // Nothing brings the socket back: no wait of it runs, however long.
    EXPECT_TRUE(socketTimers().isEmpty());
    // A full minute on the test clock with all events drained still brings no second connect.
    env->advance(60'000);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(connects(), 1);
    EXPECT_EQ(socket->state().socketState, EnvSocketStateEnum::disconnected);
}

TEST_F(EnvironmentSocketTest, OwnRetryWaitsGrowToThirtySecondsAndReadTheTokenAgain)
{
    // The stale token makes the peer refuse the handshake, so the repository's own retry takes
    // over.
    env->tokens->write(TokenStore::accessTokenKey, u"stale-token"_s, {});
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::error; }));
    EXPECT_EQ(socket->state().errorMessage, u"unauthorized"_s);
    EXPECT_EQ(connects(), 0); // the stale token never reaches the namespace

    // The waits double from 3 s and stop growing at 30 s: 3, 6, 12, 24, then 30 and 30. Each fired
    // timer must produce a new refusal, seen by a fresh catcher.
    for (int wait : {3, 6, 12, 24, 30, 30}) {
        ManualTimer *retry = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (retry = activeTimer(wait * 1000)) != nullptr; })) << wait;
        retry->fire();
        exam::testing::MessageCatcher local;
        ASSERT_TRUE(waitUntil([&] { return local.contains(u"Socket connect error unauthorized"_s); })) << wait;
    }

    // A token stored meanwhile is the one the next attempt sends.
    env->tokens->write(TokenStore::accessTokenKey, accessToken, {});
    ManualTimer *retry = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (retry = activeTimer(30'000)) != nullptr; }));
    retry->fire();
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    EXPECT_EQ(connects(), 1);
}

TEST_F(EnvironmentSocketTest, StatusPollAfterReconnectUntilTheServerConfirms)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    // A first connect runs no status check.
    EXPECT_EQ(keyFetches(), 0);

    // The peer holds back its client_connected confirmation, so after the drop the reconnected
    // client starts polling.
    service.environment("POST", u"hold-connected"_s);
    service.environment("POST", u"drop"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::disconnected; }));
    // The client's own reconnection: its back-off timer, fired by hand.
    ASSERT_TRUE(waitUntil([&] { return !socketTimers().isEmpty(); }));
    for (ManualTimer *timer : socketTimers())
        timer->fire();
    ASSERT_TRUE(waitUntil([&] { return socket->isPolling(); }));
    // The poll's first check goes out at once on reconnect, before any timer is fired.
    ASSERT_TRUE(waitUntil([&] { return keyFetches() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return socket->state().faceKey.has_value(); }));

    // Each fired poll adds one fetch: ticks 2 and 3 bring the count to 2 and then 3.
    for (int tick = 2; tick <= 3; ++tick) {
        ManualTimer *poll = statusPoll();
        ASSERT_NE(poll, nullptr);
        poll->fire();
        ASSERT_TRUE(waitUntil([&] { return keyFetches() == tick; }));
    }
    // The confirmation the peer held back, sent by hand: polling stops, its timer goes and the
    // fetch count stays at 3.
    emitEvent(u"client_connected"_s, {QJsonObject{}});
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    EXPECT_FALSE(socket->isPolling());
    EXPECT_EQ(statusPoll(), nullptr);
    EXPECT_EQ(keyFetches(), 3);
    // The reconnect sent a second join for the same exam.
    EXPECT_EQ(events(u"joinExamEnv"_s).size(), 2);
}

TEST_F(EnvironmentSocketTest, StatusCheckWithoutSelectedExamOnlyLogs)
{
    // An empty exam model stands for no selected exam.
    env->container.read(examProviderProvider)->selectExam(ExamModel{});
    exam::testing::MessageCatcher local;
    bool done = false;
    socketService()->checkEnvironmentStatus([&] { done = true; });
    // Checked with no wait: without an exam the check calls back before it returns and fetches
    // nothing.
    EXPECT_TRUE(done);
    EXPECT_TRUE(local.contains(u"No selected exam found, skipping environment status check."_s));
    EXPECT_EQ(keyFetches(), 0);
}

TEST_F(EnvironmentSocketTest, LostHeartbeatLeadsToReconnectionAndAFreshJoin)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));

    // The peer stops pinging, so only the client's heartbeat timer is left to notice.
    service.environment("POST", u"silence"_s);
    // No ping within the server's interval and time-out (25 s + 20 s).
    ManualTimer *heartbeat = activeTimer(45'000);
    ASSERT_NE(heartbeat, nullptr);
    heartbeat->fire();
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::disconnected; }));
    ASSERT_TRUE(waitUntil([&] { return !socketTimers().isEmpty(); }));
    for (ManualTimer *timer : socketTimers())
        timer->fire();
    // The back-off timers reopen the socket, and the new connection joins exam 42 again.
    ASSERT_TRUE(waitUntil([&] { return events(u"joinExamEnv"_s).size() == 2; }));
    EXPECT_EQ(socket->state().socketState, EnvSocketStateEnum::connected);
    EXPECT_FALSE(socket->isPolling()); // the server confirmed the client again
    // The poll's first check went out at once; its request may still be on its way.
    EXPECT_TRUE(waitUntil([&] { return keyFetches() >= 1; }));
    EXPECT_EQ(connects(), 2);
}

TEST_F(EnvironmentSocketTest, AutomaticReconnectionSendsTheTokenStoredByThen)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));

    const QString refreshed = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
    // The refreshed token is stored while the first socket is still up; the drop that follows
    // forces a reconnect that has to read it.
    ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, refreshed));
    service.environment("POST", u"drop"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::disconnected; }));
    ASSERT_TRUE(waitUntil([&] { return !socketTimers().isEmpty(); }));
    for (ManualTimer *timer : socketTimers())
        timer->fire();
    ASSERT_TRUE(waitUntil([&] { return connects() == 2; }));

    // The peer logs each connect's token only as the first 12 hex digits of its SHA-256, so the
    // test computes the same form to compare.
    auto fingerprint = [](const QString &token) {
        return QString::fromLatin1(
            QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    };
    QStringList seen;
    for (const QJsonValue entry : socketLog()) {
        if (entry[u"type"_s] == u"connect"_s)
            seen.append(entry[u"tokenFingerprint"_s].toString());
    }
    // One fingerprint per connect: the first connect sent the original token, the reconnect the
    // refreshed one.
    EXPECT_EQ(seen, (QStringList{fingerprint(accessToken), fingerprint(refreshed)}));
    accessToken = refreshed + u"|"_s + accessToken; // neither may appear in a log line
}

TEST_F(EnvironmentSocketTest, DisposingTheServiceClosesTheSocket)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    // This was the only subscription, so releasing it lets the container dispose the service and
    // then the socket repository.
    listening.release();
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(environmentSocketServiceProvider); }));
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(environment::socketRepositoryProvider); }));
    ASSERT_TRUE(waitUntil([&] {
        const QJsonArray log = socketLog();
        return !log.isEmpty() && log.last()[u"type"_s] == u"disconnect"_s;
    }));
    // The reason shows the client closed its namespace itself rather than losing the link.
    EXPECT_EQ(socketLog().last()[u"reason"_s], u"client namespace disconnect"_s);
}

TEST_F(EnvironmentSocketTest, DisconnectWhileTheTokenIsReadOpensNoSocket)
{
    // Each attempt to open the socket logs this at debug level.
    QLoggingCategory::setFilterRules(u"exam.socketio.debug=true"_s);
    auto resetRules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    // The repository is held directly, with no socket service above it.
    auto repositoryHeld = env->container.listen(environment::socketRepositoryProvider, [] {});
    auto *repository = repositoryHeld.get<environment::SocketEnvironmentRepository>();

    enum class During { FirstConnect, OwnRetry };
    for (During during : {During::FirstConnect, During::OwnRetry}) {
        SCOPED_TRACE(during == During::FirstConnect ? "first connect" : "own retry");
        // Each case starts from an empty peer log, so connects() counts that case's connects only.
        service.environment("DELETE", u"socket-log"_s);
        bool started = false;
        if (during == During::FirstConnect) {
            // The token store answers on a later turn of the event loop.
            repository->connect([&] { started = true; });
        } else {
            // The peer refuses one handshake, so the repository schedules its own 3 s retry.
            service.environment("POST", u"reject-auth"_s, {{u"times"_s, 1}});
            repository->connect([&] { started = true; });
            ASSERT_TRUE(waitUntil([&] { return connects() == 1 && activeTimer(3000) != nullptr; }));
            activeTimer(3000)->fire(); // reads the token, then would open the socket again
        }
        auto attempts = [this] {
            const auto messages = catcher.messages();
            return std::count_if(messages.cbegin(), messages.cend(), [](const auto &message) {
                return message.text.contains(u"connecting to namespace"_s);
            });
        };
        // Counted just before disconnect, so any later line would mean a socket was opened after
        // it.
        const auto attemptsBefore = attempts();
        repository->disconnect();
        // The connect callback still runs, though no socket follows.
        ASSERT_TRUE(waitUntil([&] { return started; }));
        ASSERT_TRUE(drainEvents());
        EXPECT_FALSE(repository->hasSocket());
        EXPECT_EQ(repository->socketId(), 0u);
        EXPECT_EQ(attempts(), attemptsBefore);
        // The own-retry case keeps the one connect logged before the retry was fired; nothing is
        // added after the disconnect.
        EXPECT_EQ(connects(), during == During::FirstConnect ? 0 : 1);
        // The peer itself holds no open socket either.
        EXPECT_EQ(service.environment("GET", u"sockets"_s)[u"count"_s].toInt(), 0);
    }
}

TEST_F(EnvironmentSocketTest, ASocketAfterDisconnectGetsItsOwnHandlers)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    auto *repository = env->container.read(environment::socketRepositoryProvider);
    // The id tells sockets apart, so a new socket is recognised even where pointers could compare
    // equal.
    const quint64 first = repository->socketId();
    EXPECT_NE(first, 0u);

    // The old socket goes (its memory may well be reused by the next one).
    repository->disconnect();
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::disconnected; }));
    ASSERT_TRUE(drainEvents());
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    // Reconnecting after a full disconnect opens a new socket with its own id.
    EXPECT_NE(repository->socketId(), first);
    EXPECT_EQ(connects(), 2);
    ASSERT_TRUE(waitUntil([&] { return events(u"joinExamEnv"_s).size() == 2; }));

    emitEvent(u"examWarning"_s, {QJsonObject{{u"actionType"_s, u"warning"_s}}});
    ASSERT_TRUE(waitUntil([&] { return socket->state().warnings.size() == 1; }));
    // One warning after draining: a second set of handlers would have stored it twice.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(socket->state().warnings.size(), 1) << "the handlers are registered once on the new socket";
}

TEST_F(EnvironmentSocketTest, AProctorsMediaRequestReachesOnlyTheExamineeItNames)
{
    EnvironmentSocketService *socket = socketService();
    socket->connect(u"42"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    ProviderSubscription held = env->container.watch(environmentRepositoryProvider);
    auto *api = held.get<EnvironmentRepository>();
    // 102 is another examinee, 101 the one signed in here.
    const std::pair<qint64, RequestMediaType> requests[] = {{102, RequestMediaType::CAMERA},
                                                            {101, RequestMediaType::MIC}};
    for (const auto &[student, type] : requests) {
        std::optional<Result<Unit>> sent;
        // Each request goes through the HTTP API for exam 42, naming one examinee.
        api->requestMedia(42, student, type, [&](const Result<Unit> &answer) { sent = answer; });
        ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
        ASSERT_TRUE(sent->isRight());
    }
    ASSERT_TRUE(waitUntil([&] { return !media->requests->isEmpty(); }));
    // The ping goes out after both requests, so once it is counted any camera request meant for
    // 102 would already have reached the recorder.
    emitEvent(u"ping"_s, {});
    ASSERT_TRUE(waitUntil([&] { return socket->state().pingCount == 1; }));
    EXPECT_EQ(*media->requests, QList<RequestMediaType>{RequestMediaType::MIC});
}

TEST_F(EnvironmentSocketTest, TheFaceKeyComesWhenTheSocketConnectsAfterTheEntry)
{
    // Entry first, then the socket connects.
    expectTheFaceKeyOnceEnteredAndConnected(true);
}

TEST_F(EnvironmentSocketTest, TheFaceKeyComesWithTheEntryAfterTheSocketConnects)
{
    // The socket connects first, then the entry follows.
    expectTheFaceKeyOnceEnteredAndConnected(false);
}
