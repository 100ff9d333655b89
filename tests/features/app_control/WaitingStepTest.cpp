#include "TestContainer.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "features/app_control/screens/WaitingStep.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionRoomScanner.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"

#include <QSignalSpy>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The session's devices as the step starts them, in the order asked. A step
// can be held (its answer kept for the test) or made to fail.
struct Starts
{
    QStringList order;
    QString hold;
    QString fail;
    SessionDone held;

    void answer(const QString &name, const SessionDone &done)
    {
        order.append(name);
        if (name == hold)
            held = done;
        else
            done(name == fail ? failure<Unit>(name + u" is missing"_s) : success(Unit{}));
    }
};

class StartedCamera : public SessionCamera
{
public:
    explicit StartedCamera(Starts *starts)
        : _starts(starts)
    {
    }
    void initializeCamera(SessionDone done) override { _starts->answer(u"camera"_s, done); }

private:
    Starts *_starts;
};

class StartedFaceModels : public SessionFaceModels
{
public:
    explicit StartedFaceModels(Starts *starts)
        : _starts(starts)
    {
    }
    void prepareModels(const SessionDone &done) override { _starts->answer(u"face models"_s, done); }

private:
    Starts *_starts;
};

class StartedFaceScanner : public SessionFaceScanner
{
public:
    explicit StartedFaceScanner(Starts *starts)
        : _starts(starts)
    {
    }
    void startDetection(SessionDone done) override { _starts->answer(u"face detection"_s, done); }

private:
    Starts *_starts;
};

class StartedVoiceDetector : public SessionVoiceDetector
{
public:
    explicit StartedVoiceDetector(Starts *starts)
        : _starts(starts)
    {
    }
    void startDetector(SessionDone done) override { _starts->answer(u"voice detection"_s, done); }

private:
    Starts *_starts;
};

class JoinedRoom : public SessionLiveRoom
{
public:
    explicit JoinedRoom(Starts *starts)
        : _starts(starts)
    {
    }
    bool isConnected() const override { return !joins.isEmpty(); }
    void connectRoom(const std::optional<QString> &token, const std::optional<QString> &url, SessionDone done) override
    {
        joins.append({token.value_or(QString()), url.value_or(QString())});
        _starts->answer(u"live room"_s, done);
    }

    QList<std::pair<QString, QString>> joins;

private:
    Starts *_starts;
};

// A recorded room video and its checkpoints, as the room scan leaves them.
class RecordedRoom : public SessionRoomScanner
{
public:
    explicit RecordedRoom(QString path)
        : _path(std::move(path))
    {
    }
    QString videoPath() const override { return _path; }
    QList<std::optional<QByteArray>> checkpointImages() const override { return {std::nullopt, std::nullopt}; }

private:
    QString _path;
};

const QStringList everyStart{u"live room"_s, u"face models"_s, u"camera"_s, u"face detection"_s, u"voice detection"_s};
constexpr qint64 activeExam = 101;

class WaitingStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        Translator::instance().initialise();
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, token));
        ProviderContainer &c = env->container;
        c.overrideWith(cameraServiceProvider, new StartedCamera(&starts));
        c.overrideWith(faceVerifyProviderProvider, new StartedFaceModels(&starts));
        c.overrideWith(faceScannerServiceProvider, new StartedFaceScanner(&starts));
        c.overrideWith(voiceVadProviderProvider, new StartedVoiceDetector(&starts));
        c.overrideWith(roomLivekitProviderProvider, room = new JoinedRoom(&starts));
        video.open();
        video.write(QByteArray(2048, 'v'));
        video.flush();
        c.overrideWith(roomScannerServiceProvider, new RecordedRoom(video.fileName()));
        ExamModel exam;
        exam.id = activeExam;
        c.read(examProviderProvider)->selectExam(exam);
    }

    void TearDown() override
    {
        step.reset();
        ProviderContainer::setCurrent(nullptr);
    }

    Router *router() { return env->container.read(routerProvider); }
    EnvironmentSocketService *socket() { return env->container.read(environmentSocketServiceProvider); }

    void goTo(const QString &route)
    {
        router()->goNamed(route);
        ASSERT_TRUE(waitUntil([&] { return router()->currentRouteName() == route; })) << route.toStdString();
    }

    // The step on its page, with its start-up sequence run.
    void open()
    {
        goTo(u"/waitingPageMobileRoute"_s);
        starts.order.clear();
        step = std::make_unique<WaitingStep>();
        step->start();
        ASSERT_TRUE(waitUntil([&] { return step->isPolling(); }));
    }

    qsizetype keyRequests() const { return service.requestsTo(u"/environment/user/gen-keys/"_s).size(); }
    // The key checks the service has received reach `count` (and no more
    // arrive while the events posted so far are handled).
    bool requestsReach(qsizetype count)
    {
        return waitUntil([&] { return keyRequests() >= count; }) && drainEvents() && keyRequests() == count;
    }

    // One poll tick and its answer: the keys as the service answered them.
    void poll()
    {
        const qsizetype before = keyRequests();
        env->advance(WaitingStep::pollIntervalMs);
        ASSERT_TRUE(requestsReach(before + 1));
        // The answer lands in the socket's state; wait until a fresh check
        // of our own finds nothing newer to take in.
        bool fetched = false;
        socket()->checkEnvironmentStatus([&fetched] { fetched = true; });
        ASSERT_TRUE(waitUntil([&] { return fetched; }));
    }

    void script(const QJsonObject &keys) { service.environment("POST", u"key-script"_s, keys); }

    void uploadRoom()
    {
        std::optional<Result<FaceVerifyResponseModel>> answer;
        ProviderSubscription held = env->container.watch(environmentServiceProvider);
        held.get<EnvironmentService>()->roomVerifyExam(nullptr, {}, [&answer](const auto &a) { answer = a; });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        ASSERT_TRUE(answer->isRight()) << answer->left().toStdString();
    }

    QJsonArray startedReports() const
    {
        QJsonArray found;
        for (const auto &entry : service.requestsTo(u"/environment/user/reports"_s)) {
            if (entry[u"body"_s][u"type"_s] == u"exam_started"_s)
                found.append(entry);
        }
        return found;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    Starts starts;
    JoinedRoom *room = nullptr;
    QTemporaryFile video;
    std::unique_ptr<WaitingStep> step;
    MessageCatcher messages;
};

} // namespace

// The sensing starts one step after another, the private room with the
// service's credentials first; a failed step is logged and skipped. The
// first poll comes 10 s after the last step, then every 10 s.
TEST_F(WaitingStepTest, StartUpJoinsTheRoomStartsTheSensingThenPollsEveryTenSeconds)
{
    starts.fail = u"face models"_s;
    open();
    EXPECT_EQ(starts.order, everyStart);
    ASSERT_EQ(room->joins.size(), 1);
    EXPECT_EQ(room->joins.first().second, u"ws://127.0.0.1:7880"_s);
    EXPECT_FALSE(room->joins.first().first.isEmpty());
    EXPECT_EQ(service.requestsTo(u"/environment/stream-exam/101"_s).size(), 1);
    EXPECT_TRUE(messages.contains(u"face models failed: face models is missing"_s));

    EXPECT_TRUE(requestsReach(0));
    // In steps that let a connectivity probe in flight finish: one jump
    // past its time-out would leave the client offline, holding the poll.
    env->advance(WaitingStep::pollIntervalMs - 1);
    EXPECT_TRUE(requestsReach(0));
    env->advance(1);
    EXPECT_TRUE(requestsReach(1));
    env->advance(2 * WaitingStep::pollIntervalMs);
    EXPECT_TRUE(requestsReach(3));

    step->leave();
    env->advance(3 * WaitingStep::pollIntervalMs);
    EXPECT_TRUE(requestsReach(3));
}

// Gone while the camera opens: the camera's step completes, nothing after
// it starts, and no poll ever runs.
TEST_F(WaitingStepTest, LeavingDuringStartUpStopsBeforeTheNextStep)
{
    starts.hold = u"camera"_s;
    goTo(u"/waitingPageMobileRoute"_s);
    step = std::make_unique<WaitingStep>();
    step->start();
    ASSERT_TRUE(waitUntil([&] { return starts.held != nullptr; }));
    step->leave();
    starts.held(success(Unit{}));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(starts.order, (QStringList{u"live room"_s, u"face models"_s, u"camera"_s}));
    EXPECT_FALSE(step->isPolling());
    env->advance(3 * WaitingStep::pollIntervalMs);
    EXPECT_TRUE(requestsReach(0));
}

// A press on each kind of keys the service can answer: where the step goes,
// which keys stay and whether the sheet about the three chances shows.
TEST_F(WaitingStepTest, APressActsOnTheKeysAsShown)
{
    const QJsonObject success{{u"status"_s, u"success"_s}};
    auto failed = [](int trials) { return QJsonObject{{u"status"_s, u"failure"_s}, {u"trialCount"_s, trials}}; };
    struct Row
    {
        const char *what;
        QJsonValue face;
        QJsonValue room;
        QString route; // where the press leads
        bool faceKept;
        bool roomKept;
        bool sheet;
    };
    const QList<Row> table{
        {"face failed", failed(1), success, u"/examDetailRoute"_s, false, false, false},
        {"room failed", success, failed(1), u"/roomScannerRoute"_s, true, false, false},
        {"both failed", failed(1), failed(1), u"/waitingPageMobileRoute"_s, false, false, false},
        {"room failed twice", success, failed(2), u"/waitingPageMobileRoute"_s, true, true, true},
        {"both failed, room twice", failed(1), failed(2), u"/waitingPageMobileRoute"_s, true, true, true},
        {"no room key yet", success, QJsonValue::Null, u"/waitingPageMobileRoute"_s, true, false, false},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.what);
        // Keys from an earlier row stay in the socket's state until a poll.
        socket()->resetGenKeys(true);
        script({{u"face"_s, row.face}, {u"room"_s, row.room}});
        open();
        poll();
        ASSERT_EQ(socket()->state().faceKey.has_value(), true);
        ASSERT_EQ(socket()->state().envKey.has_value(), !row.room.isNull());
        EXPECT_EQ(step->canPress(), !row.room.isNull());
        QSignalSpy sheet(step.get(), &WaitingStep::trialLimitReached);
        step->press();
        ASSERT_TRUE(waitUntil([&] { return router()->currentRouteName() == row.route; }));
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(router()->currentRouteName(), row.route);
        EXPECT_EQ(socket()->state().faceKey.has_value(), row.faceKept);
        EXPECT_EQ(socket()->state().envKey.has_value(), row.roomKept);
        EXPECT_EQ(sheet.count(), row.sheet ? 1 : 0);
        // The step keeps polling after every one of these presses.
        EXPECT_TRUE(step->isPolling());
        EXPECT_EQ(service.requestsTo(u"/exam/101/start"_s).size(), 0);
        step.reset();
    }
}

// The keys as the service issues them along the path: no room key before
// the room video, a refused one after the first upload (with its advice),
// a successful one after the second. The server refuses the first start:
// the sheet shows and the poll resumes; the next press starts the exam,
// sends the exam-started report and opens the question page.
TEST_F(WaitingStepTest, KeysTurnSuccessfulAfterTheRoomUploadAndARefusedStartResumesThePoll)
{
    const QString advice = u"نور اتاق کافی نیست"_s;
    script({{u"face"_s, QJsonObject{{u"status"_s, u"success"_s}, {u"expiresInSeconds"_s, -60}}},
            {u"roomAfterUpload"_s, QJsonArray{QJsonObject{{u"status"_s, u"failure"_s}, {u"suggestions"_s, advice}},
                                              QJsonObject{{u"status"_s, u"success"_s}}}}});
    open();
    poll();
    EXPECT_FALSE(step->canPress());
    EXPECT_EQ(step->roomMark(), KeyMark::Checking);
    EXPECT_EQ(step->roomTitle(), u"بررسی محیط(۲/۳)"_s);
    EXPECT_EQ(step->buttonLabel(), u"منتظر بمانید"_s);
    // The service's expiry lies in the past; the step does not read it.
    ASSERT_TRUE(socket()->state().faceKey && socket()->state().faceKey->expiredAt);
    EXPECT_LT(*socket()->state().faceKey->expiredAt, QDateTime::currentDateTimeUtc());

    uploadRoom();
    poll();
    EXPECT_EQ(step->roomMark(), KeyMark::Refused);
    EXPECT_EQ(step->roomSubtitle(), advice);
    EXPECT_EQ(step->roomSuggestions(), advice);
    EXPECT_EQ(step->roomTitle(), u"بررسی محیط(۲/۳)"_s);
    EXPECT_EQ(step->buttonLabel(), u"تلاش مجدد"_s);
    step->press();
    ASSERT_TRUE(waitUntil([&] { return router()->currentRouteName() == u"/roomScannerRoute"_s; }));

    uploadRoom();
    open();
    poll();
    EXPECT_EQ(step->faceMark(), KeyMark::Approved);
    EXPECT_EQ(step->roomMark(), KeyMark::Approved);
    EXPECT_EQ(step->buttonLabel(), u"ورود به آزمون"_s);

    service.addScenario({{u"path"_s, u"/exam/101/start"_s},
                         {u"method"_s, u"POST"_s},
                         {u"status"_s, 403},
                         {u"body"_s, QJsonObject{{u"message"_s, u"not yet"_s}}},
                         {u"times"_s, 1}});
    QSignalSpy refused(step.get(), &WaitingStep::startRefused);
    step->press();
    EXPECT_FALSE(step->isPolling());
    ASSERT_TRUE(waitUntil([&] { return refused.count() == 1; }));
    EXPECT_EQ(router()->currentRouteName(), u"/waitingPageMobileRoute"_s);
    EXPECT_TRUE(step->isPolling());
    EXPECT_TRUE(step->canPress());
    poll();
    EXPECT_TRUE(startedReports().isEmpty());

    step->press();
    ASSERT_TRUE(waitUntil([&] { return router()->currentRouteName() == u"/examQuestionRoute"_s; }));
    EXPECT_FALSE(step->isPolling());
    EXPECT_EQ(service.requestsTo(u"/exam/101/start"_s).size(), 2);
    ASSERT_TRUE(waitUntil([&] { return startedReports().size() == 1; }));
    const qsizetype before = keyRequests();
    env->advance(3 * WaitingStep::pollIntervalMs);
    EXPECT_TRUE(requestsReach(before));
}
