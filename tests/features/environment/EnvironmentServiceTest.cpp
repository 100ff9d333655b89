/*
 * Exercises the environment service of an exam session against a local ExamService through a
 * dependency container, with a fixture that builds a fresh container per test. SetUp writes a
 * machine id file, stores the demo examinee's access token and selects exam 42. fakeEveryPort can
 * replace each device port with a fake that writes into one shared Journal, so a test can compare
 * the order in which devices were released. Tests drive the router, the environment socket and the
 * service's HTTP calls, then spin the event loop with waitUntil or drainEvents before checking
 * routes, state, recorded requests and captured log lines. TearDown checks that no captured log
 * line contains any string a test put into secrets.
 */
#include "TestContainer.h"
#include "TestResultDelivery.h"
#include "TestSupport.h"

#include "core/logging/LogFolding.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/ReportHelper.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionRoomScanner.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamSessionHooks.h"
#include "features/exam/domain/NarrowExamSession.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "shared/http/DeviceHeaders.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// What the session's devices were asked to do, in order. A release answers
// from the event loop, as a real device does, and fails when told to.
struct Journal
{
    // Names in the order the fakes were asked to release; tests compare it whole against
    // everyRelease or its repetitions.
    QStringList entries;
    // Names whose release should answer with a failure; an empty set makes every release succeed.
    QSet<QString> failing;

    // Records the name at once but answers from a zero-delay timer, so done always runs on a later
    // turn of the event loop and never inside the caller. Tests must therefore spin the loop
    // before checking. A failing name answers with the text "<name> is stuck".
    void answer(const QString &name, const SessionDone &done)
    {
        entries.append(name);
        const bool fails = failing.contains(name);
        // done, fails and name are captured by value because answer returns long before the timer
        // fires.
        QTimer::singleShot(
            0, [done, fails, name] { done(fails ? failure<Unit>(name + u" is stuck"_s) : success(Unit{})); });
    }
};

// Its disposal goes through Journal::answer, so it completes asynchronously and can be made to
// fail by name.
class FakeCamera : public SessionCamera
{
public:
    explicit FakeCamera(Journal *journal)
        : _journal(journal)
    {
    }
    void disposeCamera(SessionDone done) override { _journal->answer(u"camera"_s, done); }

private:
    Journal *_journal;
};

class FakeFaceScanner : public SessionFaceScanner
{
public:
    explicit FakeFaceScanner(Journal *journal)
        : _journal(journal)
    {
    }
    void releaseScanner(SessionDone done) override { _journal->answer(u"face scanner"_s, done); }

private:
    Journal *_journal;
};

// video and checkpoints are public so each case sets what the service reads. releaseScanner takes
// no callback, so it is journaled synchronously and cannot fail.
class FakeRoomScanner : public SessionRoomScanner
{
public:
    explicit FakeRoomScanner(Journal *journal)
        : _journal(journal)
    {
    }
    QString videoPath() const override { return video; }
    QList<std::optional<QByteArray>> checkpointImages() const override { return checkpoints; }
    void releaseScanner() override { _journal->entries.append(u"room scanner"_s); }

    QString video;
    QList<std::optional<QByteArray>> checkpoints;

private:
    Journal *_journal;
};

// Like the room scanner, its release has no callback: it is journaled at once and never fails.
class FakeFaceModels : public SessionFaceModels
{
public:
    explicit FakeFaceModels(Journal *journal)
        : _journal(journal)
    {
    }
    void releaseModels() override { _journal->entries.append(u"face models"_s); }

private:
    Journal *_journal;
};

// connectRoom answers synchronously with success and records the credentials it was given.
// disconnectRoom flips the state before journaling, so stateChanged fires before the asynchronous
// answer.
class FakeLiveRoom : public SessionLiveRoom
{
public:
    explicit FakeLiveRoom(Journal *journal)
        : _journal(journal)
    {
    }
    bool isConnected() const override { return connected; }
    void connectRoom(const std::optional<QString> &token, const std::optional<QString> &url, SessionDone done) override
    {
        // An absent token or URL is recorded as an empty string, so joins shows which credentials
        // arrived.
        joins.append({token.value_or(QString()), url.value_or(QString())});
        setConnected(true);
        done(success(Unit{}));
    }
    void disconnectRoom(SessionDone done) override
    {
        setConnected(false);
        _journal->answer(u"live room"_s, done);
    }
    void enableCamera(SessionDone done) override
    {
        // Counts calls only; the camera tests read it to see how many times the question page
        // switched the camera on.
        ++cameraOn;
        done(success(Unit{}));
    }
    // Emits stateChanged even when the value does not change; the camera test relies on this to
    // show that a repeated "connected" signal does not enable the camera again. Writing the
    // connected field directly skips the signal.
    void setConnected(bool value)
    {
        connected = value;
        emit stateChanged();
    }

    bool connected = false;
    int cameraOn = 0;
    QList<std::pair<QString, QString>> joins;

private:
    Journal *_journal;
};

class FakeVoiceDetector : public SessionVoiceDetector
{
public:
    explicit FakeVoiceDetector(Journal *journal)
        : _journal(journal)
    {
    }
    void stopDetector(SessionDone done) override { _journal->answer(u"voice detector"_s, done); }

private:
    Journal *_journal;
};

// The release order a safe exit must produce, with one entry for each of the six fakes.
const QStringList everyRelease{u"camera"_s,      u"face scanner"_s, u"room scanner"_s,
                               u"face models"_s, u"live room"_s,    u"voice detector"_s};

class EnvironmentServiceTest : public ::testing::Test
{
protected:
    // The local service must be ready first. The machine id is written and flushed, and its path
    // is registered with DeviceHeaders, before the container is built. The token issued for the
    // demo identifier is stored so calls run as that examinee. Exam 42 is selected because the
    // report, upload and proctor tests expect that id.
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        // QTemporaryFile::open creates the file on disk; flush makes the written bytes visible to
        // anything that reads it by path.
        machineId.open();
        machineId.write("0123456789abcdef\n");
        machineId.flush();
        DeviceHeaders::setMachineIdPath(machineId.fileName());
        env = std::make_unique<TestContainer>(service);
        accessToken = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        env->tokens->write(TokenStore::accessTokenKey, accessToken, {});
        selectExam(42);
    }

    void TearDown() override
    {
        // Drops the subscription that keeps the environment service alive. Then it scans every
        // captured log line for each secret; when secrets is empty, as in most tests, nothing is
        // checked.
        held.release();
        for (const auto &message : catcher.messages()) {
            for (const QString &secret : secrets)
                EXPECT_FALSE(message.text.contains(secret)) << "a log line carries a secret";
        }
    }

    // A nullopt id selects an exam with no id, which lets tests reach the "exam not set" failure
    // paths.
    void selectExam(std::optional<qint64> id)
    {
        ExamModel exam;
        exam.id = id;
        env->container.read(examProviderProvider)->selectExam(exam);
    }

    // Subscribes once with a no-op listener and keeps the subscription in held. Every later call
    // therefore returns the same instance, and its state carries over between calls within one
    // test.
    EnvironmentService *environment()
    {
        if (!held.isActive())
            held = env->container.listen(environmentServiceProvider, [] {});
        return held.get<EnvironmentService>();
    }

    EnvironmentSocketService *socket() { return env->container.read(environmentSocketServiceProvider); }
    Router *router() { return env->container.read(routerProvider); }

    void goTo(const QString &route)
    {
        router()->goNamed(route);
        ASSERT_TRUE(waitUntil([&] { return router()->currentRouteName() == route; })) << route.toStdString();
    }

    // Every port a fake that writes to the journal.
    void fakeEveryPort()
    {
        // The fakes go in through the container's overrides; scanner and room also keep pointers
        // so tests can set or read those two directly.
        ProviderContainer &c = env->container;
        c.overrideWith(cameraServiceProvider, new FakeCamera(&journal));
        c.overrideWith(faceScannerServiceProvider, new FakeFaceScanner(&journal));
        c.overrideWith(roomScannerServiceProvider, scanner = new FakeRoomScanner(&journal));
        c.overrideWith(faceVerifyProviderProvider, new FakeFaceModels(&journal));
        c.overrideWith(roomLivekitProviderProvider, room = new FakeLiveRoom(&journal));
        c.overrideWith(voiceVadProviderProvider, new FakeVoiceDetector(&journal));
    }

    // The fakes answer from the event loop, so the exit callback only fires while waitUntil spins
    // it.
    void safeExit()
    {
        bool done = false;
        environment()->safeExitExam([&done] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    // Waits for the socket state rather than the call, because connecting completes
    // asynchronously.
    void connectSocket()
    {
        environment()->initializeSocket();
        ASSERT_TRUE(waitUntil([&] { return socket()->state().socketState == EnvSocketStateEnum::connected; }));
    }

    // Has the local service emit a raw socket event with the given arguments, bypassing the
    // proctor API.
    void emitEvent(const QString &event, const QJsonArray &args)
    {
        service.environment("POST", u"emit"_s, {{u"event"_s, event}, {u"args"_s, args}});
    }

    // A proctor sends a warning or an expulsion as the console does; the
    // local service hands it to every socket of the world, as a careless
    // server would, so the examinee's socket gets the ones for others too.
    void proctorSends(const QJsonObject &warning)
    {
        // The proctor token is issued on first use and reused for the rest of the test.
        if (proctorToken.isEmpty())
            proctorToken = service.issueTokens(proctorIdentifier).value(u"accessToken"_s).toString();
        // A warning accepted by the proctor endpoint answers 201; the whole answer is printed if
        // it does not.
        const QJsonObject answer = service.callApi("POST", u"environment/admin/send-expulsion-warning"_s, proctorToken,
                                                   warning);
        EXPECT_EQ(answer[u"status"_s].toInt(), 201) << QJsonDocument(answer).toJson().toStdString();
    }

    // The signed-in user loaded, as the home page leaves it before an exam.
    void loadTheUser()
    {
        // Reads the profile provider and waits until its value is loaded. It then requires the
        // loaded id to be the demo examinee, so warning filtering has a known user to compare
        // against.
        ProfileProvider *profile = env->container.read(profileProviderProvider);
        ASSERT_TRUE(waitUntil([&] { return profile->value().has_value(); }));
        ASSERT_EQ(profile->value()->id, examineeId);
    }

    // The demo examinee's profile id and a proctor's sign-in identifier in
    // the local service.
    static constexpr qint64 examineeId = 101;
    static inline const QString proctorIdentifier = u"3234567890"_s;

    // Returns the raw body of the most recent recorded request to path, decoded from its base64
    // rawBody field, or an empty array when nothing was sent there.
    QByteArray lastBodyTo(const QString &path) const
    {
        const QJsonArray requests = service.requestsTo(path);
        return requests.isEmpty() ? QByteArray()
                                  : QByteArray::fromBase64(requests.last()[u"rawBody"_s].toString().toLatin1());
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    QTemporaryFile machineId;
    QString accessToken;
    QString proctorToken;
    // Keeps the environment service alive between calls within a test; TearDown releases it.
    ProviderSubscription held;
    Journal journal;
    FakeRoomScanner *scanner = nullptr;
    FakeLiveRoom *room = nullptr;
    // Strings that must never appear in a captured log line; only the live-room test fills it.
    QStringList secrets;
    // Captures log messages for the whole test, so TearDown and the log assertions see every line.
    MessageCatcher catcher;
};

} // namespace

// The next pre-exam step over every route and every pair of verification
// keys. A key counts only when it succeeded and has not expired: its expiry
// lies after the server's time. A successful key that expired a minute ago
// sends the examinee through the scans again.
TEST_F(EnvironmentServiceTest, NextStepFollowsTheRouteAndTheKeys)
{
    // Absent sends JSON null for the key; the other three states send a key object.
    enum class Key { Usable, Expired, Failed, Absent };
    const QDateTime now = env->clock->nowUtc();
    auto keyJson = [&](Key key, const QString &type) -> QJsonValue {
        // Expired keys end 60 s before the test clock and all others 60 s after, so only the
        // status separates Usable from Failed.
        const QDateTime expiry = key == Key::Expired ? now.addSecs(-60) : now.addSecs(60);
        if (key == Key::Absent)
            return QJsonValue::Null;
        return QJsonObject{{u"key"_s, u"key-"_s + type},
                           {u"type"_s, type},
                           {u"status"_s, key == Key::Failed ? u"failure"_s : u"success"_s},
                           {u"expiredAt"_s, expiry.toString(Qt::ISODateWithMs)}};
    };
    // The steps as rows; an absent flag matches either value.
    struct Row
    {
        QString route;
        std::optional<bool> face;
        std::optional<bool> room;
        QString next; // empty: stays
    };
    // Rows are matched first to last. For example, at /examDetailRoute with the face unusable and
    // the room usable, row four fails on face and row five matches, giving /verifyfaceRoute. With
    // the room unusable, row six matches whatever the face is.
    const QList<Row> table{
        {u"/commitmentRoute"_s, {}, {}, u"/permissionRoute"_s},
        {u"/permissionRoute"_s, {}, {}, u"/appAnalyzerRoute"_s},
        {u"/appAnalyzerRoute"_s, {}, {}, u"/examDetailRoute"_s},
        {u"/examDetailRoute"_s, true, true, u"/waitingPageMobileRoute"_s},
        {u"/examDetailRoute"_s, false, true, u"/verifyfaceRoute"_s},
        {u"/examDetailRoute"_s, {}, false, u"/roomScannerRoute"_s},
        {u"/roomScannerRoute"_s, true, {}, u"/waitingPageMobileRoute"_s},
        {u"/roomScannerRoute"_s, false, {}, u"/verifyfaceRoute"_s},
        {u"/verifyfaceRoute"_s, {}, {}, u"/waitingPageMobileRoute"_s},
        {u"/waitingPageMobileRoute"_s, {}, {}, u"/examQuestionRoute"_s},
        {u"/examQuestionRoute"_s, {}, {}, u"home"_s},
        {u"/scanQrRoute"_s, {}, {}, {}},
    };
    // Creates the service before the loop so one instance serves all sixteen key combinations.
    environment();
    for (Key face : {Key::Usable, Key::Expired, Key::Failed, Key::Absent}) {
        for (Key roomKey : {Key::Usable, Key::Expired, Key::Failed, Key::Absent}) {
            // gen-keys sets the keys the server returns; checkEnvironmentStatus then fetches them
            // into the socket's state.
            service.environment(
                "POST", u"gen-keys"_s,
                {{u"faceKey"_s, keyJson(face, u"face"_s)}, {u"roomKey"_s, keyJson(roomKey, u"room"_s)}});
            bool fetched = false;
            socket()->checkEnvironmentStatus([&fetched] { fetched = true; });
            ASSERT_TRUE(waitUntil([&] { return fetched; }));
            // Only an absent face key leaves faceKey empty; expired and failed keys are still
            // stored.
            ASSERT_EQ(socket()->state().faceKey.has_value(), face != Key::Absent);
            const bool faceUsable = face == Key::Usable;
            const bool roomUsable = roomKey == Key::Usable;
            // The distinct routes in table order, each visited once per key combination.
            QStringList routes;
            for (const Row &row : table) {
                if (!routes.contains(row.route))
                    routes.append(row.route);
            }
            for (const QString &route : routes) {
                // The first row for this route whose flags are absent or equal the usability of
                // each key.
                const auto row = std::find_if(table.begin(), table.end(), [&](const Row &r) {
                    return r.route == route && (!r.face || *r.face == faceUsable) && (!r.room || *r.room == roomUsable);
                });
                ASSERT_NE(row, table.end());
                goTo(route);
                bool done = false;
                environment()->nextRouterManage([&done] { done = true; });
                ASSERT_TRUE(waitUntil([&] { return done; }));
                // A row with no next route expects the page to stay. drainEvents lets any late
                // navigation happen before the check; otherwise the test waits for the expected
                // route and reports the combination if it never arrives.
                const QString expected = row->next.isEmpty() ? route : row->next;
                if (row->next.isEmpty())
                    ASSERT_TRUE(drainEvents());
                else
                    waitUntil([&] { return router()->currentRouteName() == expected; });
                EXPECT_EQ(router()->currentRouteName().toStdString(), expected.toStdString())
                    << route.toStdString() << " face " << int(face) << " room " << int(roomKey);
            }
        }
    }

    // Time moves the verdict: a face key expiring a minute from now counts
    // until two minutes have passed; then the face is scanned again.
    service.environment(
        "POST", u"gen-keys"_s,
        {{u"faceKey"_s, keyJson(Key::Usable, u"face"_s)}, {u"roomKey"_s, keyJson(Key::Usable, u"room"_s)}});
    bool fetched = false;
    socket()->checkEnvironmentStatus([&fetched] { fetched = true; });
    ASSERT_TRUE(waitUntil([&] { return fetched; }));
    goTo(u"/examDetailRoute"_s);
    environment()->nextRouterManage();
    ASSERT_TRUE(waitUntil([&] { return router()->currentRouteName() == u"/waitingPageMobileRoute"_s; }));
    // Both keys expired 60 s after the earlier now. Two minutes later both lie 60 s in the past,
    // so the room is unusable and the examDetail row with room false sends the examinee to
    // /roomScannerRoute.
    env->clock->advance(2 * minuteMs);
    goTo(u"/examDetailRoute"_s);
    environment()->nextRouterManage();
    EXPECT_TRUE(waitUntil([&] { return router()->currentRouteName() == u"/roomScannerRoute"_s; }));
}

TEST_F(EnvironmentServiceTest, SafeExitReleasesEveryServiceInOrderPastAFailure)
{
    fakeEveryPort();
    // Only the face scanner fails; the releases after it must still run.
    journal.failing = {u"face scanner"_s};
    safeExit();
    EXPECT_EQ(journal.entries, everyRelease);
    EXPECT_TRUE(catcher.contains(u"Safe exit: releasing the face scanner failed"_s));
    // The desktop has no VPN channel: logged, and the exit still completes.
    EXPECT_TRUE(catcher.contains(u"Safe exit: stopping the VPN failed"_s));

    // A second run (the question page runs it twice) asks again, in order.
    journal.failing.clear();
    // Nothing fails now, and the journal is not cleared, so it must hold the six releases twice in
    // a row.
    safeExit();
    EXPECT_EQ(journal.entries, everyRelease + everyRelease);
}

TEST_F(EnvironmentServiceTest, SafeExitReleasesOnlyWhatExistsAndCreatesNothing)
{
    // Only the camera exists in the container before the exit.
    env->container.overrideWith(cameraServiceProvider, new FakeCamera(&journal));
    safeExit();
    EXPECT_EQ(journal.entries, QStringList{u"camera"_s});
    // After the exit none of the other port providers exist, so the exit released only what was
    // there and did not build ports just to release them.
    for (const ProviderBase *provider : std::initializer_list<const ProviderBase *>{
             &faceScannerServiceProvider, &roomScannerServiceProvider, &faceVerifyProviderProvider,
             &roomLivekitProviderProvider, &voiceVadProviderProvider})
        EXPECT_FALSE(env->container.exists(*provider)) << provider->name().toStdString();
}

TEST_F(EnvironmentServiceTest, ExpulsionReleasesEverythingBeforeGoingHome)
{
    fakeEveryPort();
    goTo(u"/examQuestionRoute"_s);
    QObject watching;
    // Appends "home" to the same journal the first time the router reaches home. That puts the
    // navigation and the releases in one sequence, so their order can be compared.
    QObject::connect(router(), &Router::stateChanged, &watching, [this] {
        if (router()->currentRouteName() == u"home"_s && !journal.entries.contains(u"home"_s))
            journal.entries.append(u"home"_s);
    });
    auto page = std::make_unique<QObject>();
    // The question page is attached to the session hooks, as when the page is open.
    env->container.read(examSessionHooksProvider)->attachPage(page.get());
    connectSocket();

    // A warning alone changes nothing.
    emitEvent(
        u"examWarning"_s,
        {QJsonObject{
            {u"actionType"_s, u"warning"_s}, {u"message"_s, u"w"_s}, {u"userId"_s, examineeId}, {u"examId"_s, 42}}});
    // The socket records the warning; after drainEvents the journal is still empty and the route
    // unchanged, so no release or navigation followed it.
    ASSERT_TRUE(waitUntil([&] { return socket()->state().warnings.size() == 1; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(journal.entries.isEmpty());
    EXPECT_EQ(router()->currentRouteName(), u"/examQuestionRoute"_s);

    emitEvent(u"examExpulsion"_s,
              {QJsonObject{{u"actionType"_s, u"expulsion"_s}, {u"userId"_s, examineeId}, {u"examId"_s, 42}}});
    // The expulsion must release all six devices, in order, before the router reaches home.
    ASSERT_TRUE(waitUntil([&] { return journal.entries.contains(u"home"_s); }));
    EXPECT_EQ(journal.entries, everyRelease + QStringList{u"home"_s});
}

// Every proctor's warning reaches every socket of the world: those that name
// another examinee or another exam do not count; those that name nobody (or
// no exam) do. The ignored ones neither reach the session nor expel, are
// logged, and the socket's list still holds them all in arrival order.
TEST_F(EnvironmentServiceTest, OnlyWarningsForThisExamineeAndExamCount)
{
    // The user must be known first, or warnings would wait for the profile instead of being
    // filtered.
    loadTheUser();
    connectSocket();
    QList<SendExpulsionWarningResponseModel> received;
    int expulsions = 0;
    QObject watching;
    QObject::connect(environment(), &EnvironmentService::warningReceived, &watching,
                     [&](const SendExpulsionWarningResponseModel &warning) { received.append(warning); });
    QObject::connect(environment(), &EnvironmentService::expulsionReceived, &watching, [&] { ++expulsions; });

    struct Case
    {
        QString name;
        QJsonValue userId; // undefined: the key is left out
        QJsonValue examId;
        QString action;
        bool counts;
        bool expels;
        QString logged; // the line an ignored one leaves
    };
    // Undefined marks a key to leave out, unlike Null, which would send an explicit null.
    const QJsonValue none(QJsonValue::Undefined);
    // counts means warningReceived fires and expels means expulsionReceived fires. Example: no
    // user and exam 43 is ignored because the exam differs, while no user and no exam counts and
    // expels. The last case shows a warning counting without expelling.
    const QList<Case> cases{
        {u"another examinee"_s, 102, 42, u"expulsion"_s, false, false,
         u"Ignored a proctor's expulsion for user 102 in exam 42: this session is user 101 in exam 42"_s},
        {u"this examinee in another exam"_s, examineeId, 43, u"both"_s, false, false,
         u"Ignored a proctor's both for user 101 in exam 43"_s},
        {u"another examinee, no exam named"_s, 102, none, u"warning"_s, false, false,
         u"Ignored a proctor's warning for user 102 in exam null"_s},
        {u"nobody named"_s, none, 42, u"expulsion"_s, true, true, {}},
        {u"nobody and no exam named"_s, none, none, u"both"_s, true, true, {}},
        {u"nobody named, another exam"_s, none, 43, u"expulsion"_s, false, false,
         u"Ignored a proctor's expulsion for user null in exam 43"_s},
        {u"this examinee, no exam named"_s, examineeId, none, u"expulsion"_s, true, true, {}},
        {u"this examinee and exam, a warning"_s, examineeId, 42, u"warning"_s, true, false, {}},
        {u"this examinee and exam, an expulsion"_s, examineeId, 42, u"expulsion"_s, true, true, {}},
    };
    QStringList arrived;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        received.clear();
        expulsions = 0;
        // warningsReceived counts every arrival, ignored ones included, so waiting for before + 1
        // works in every case.
        const qint64 before = socket()->state().warningsReceived;
        QJsonObject warning{{u"actionType"_s, c.action},
                            {u"violationType"_s, u"cheating"_s},
                            {u"severity"_s, u"high"_s},
                            {u"message"_s, c.name}};
        if (!c.userId.isUndefined())
            warning[u"userId"_s] = c.userId;
        if (!c.examId.isUndefined())
            warning[u"examId"_s] = c.examId;
        proctorSends(warning);
        arrived.append(c.name);
        // Waits for the arrival itself; drainEvents then lets the session's reaction, if any,
        // finish.
        ASSERT_TRUE(waitUntil([&] { return socket()->state().warningsReceived == before + 1; }));
        ASSERT_TRUE(drainEvents());
        ASSERT_EQ(received.size(), c.counts ? 1 : 0);
        if (c.counts)
            EXPECT_EQ(received.first().message, c.name);
        EXPECT_EQ(expulsions, c.expels ? 1 : 0);
        if (!c.logged.isEmpty())
            EXPECT_TRUE(catcher.contains(c.logged));
    }
    // The socket's list keeps every warning, ignored ones too, so its messages must equal the case
    // names in sending order.
    QStringList listed;
    for (const SendExpulsionWarningResponseModel &warning : socket()->state().warnings)
        listed.append(warning.message.value_or(QString()));
    EXPECT_EQ(listed, arrived);
}

// A warning that comes before the signed-in user is known waits for the
// user: nothing is lost, nothing counts unchecked.
TEST_F(EnvironmentServiceTest, AnExpulsionBeforeTheUserIsKnownCountsOnceTheUserIs)
{
    connectSocket();
    // The first profile request answers 503 once, so the user is not known when both expulsions
    // arrive.
    service.addScenario({{u"path"_s, u"/users/profile"_s}, {u"status"_s, 503}, {u"times"_s, 1}});
    int expulsions = 0;
    QObject watching;
    QObject::connect(environment(), &EnvironmentService::expulsionReceived, &watching, [&] { ++expulsions; });

    proctorSends({{u"actionType"_s, u"expulsion"_s}, {u"userId"_s, 102}, {u"examId"_s, 42}});
    proctorSends({{u"actionType"_s, u"expulsion"_s}, {u"userId"_s, examineeId}, {u"examId"_s, 42}});
    ASSERT_TRUE(waitUntil([&] { return socket()->state().warningsReceived == 2; }));
    // The first load of the user failed; its retry waits.
    ASSERT_TRUE(waitUntil([&] {
        return env->container.exists(profileProviderProvider)
               && !env->container.read(profileProviderProvider)->error().isEmpty();
    }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(expulsions, 0) << "counted before the user was known";

    // The profile's retry loads the user.
    env->advance(ProfileProvider::retryDelayMs);
    ASSERT_TRUE(waitUntil([&] { return expulsions > 0; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(expulsions, 1);
}

// A server that floods the session with other examinees' expulsions writes
// a few lines of them, and nobody leaves.
TEST_F(EnvironmentServiceTest, AFloodOfOtherExamineesExpulsionsWritesAFewLines)
{
    // Two thousand identical expulsions for another examinee.
    constexpr int burst = 2'000;
    loadTheUser();
    connectSocket();
    int expulsions = 0;
    QObject watching;
    QObject::connect(environment(), &EnvironmentService::expulsionReceived, &watching, [&] { ++expulsions; });
    const qsizetype before = catcher.messages().size();
    // The folding is built with a clock that always returns zero, so every line falls at the same
    // instant. It lives across the burst and ends before the captured messages are read.
    std::optional<LogFolding> folding(std::in_place, [] { return qint64(0); });
    service.environment(
        "POST", u"burst"_s,
        {{u"event"_s, u"examExpulsion"_s},
         {u"count"_s, burst},
         {u"args"_s, QJsonArray{QJsonObject{{u"actionType"_s, u"expulsion"_s}, {u"userId"_s, 102}, {u"examId"_s, 42}}}},
         {u"numberField"_s, u"id"_s}});
    ASSERT_TRUE(waitUntil([&] { return socket()->state().warningsReceived == burst; }));
    ASSERT_TRUE(drainEvents());
    folding.reset();
    QStringList ignored;
    for (const auto &message : catcher.messages().mid(before))
        if (message.text.contains(u"Ignored a proctor's"_s))
            ignored.append(message.text);
    // The thousands of identical ignore lines must reduce to at most two, one of which carries the
    // "[repeated 1999 more times" count.
    EXPECT_LE(ignored.size(), 2) << ignored.join(u'\n').toStdString();
    EXPECT_FALSE(ignored.filter(u"[repeated %1 more times"_s.arg(burst - 1)).isEmpty())
        << ignored.join(u'\n').toStdString();
    EXPECT_EQ(expulsions, 0);
}

TEST_F(EnvironmentServiceTest, RoomVerificationSendsOneFileForHalfAnHour)
{
    fakeEveryPort();
    QTemporaryDir dir;
    const QString videoPath = dir.filePath(u"room.mp4"_s);
    QFile video(videoPath);
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("room-video");
    video.close();
    // Encodes an 8×8 image of one colour as PNG bytes, which serve as a decodable checkpoint
    // image.
    auto png = [](Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    // Five checkpoints with no image in any of them.
    const QList<std::optional<QByteArray>> emptyCheckpoints(5);
    // Both expected file names carry the test clock's epoch milliseconds, taken before any upload.
    const QString stamp = QString::number(env->clock->nowUtc().toMSecsSinceEpoch());

    struct Case
    {
        const char *name;
        bool examSelected;
        QString video;
        QList<std::optional<QByteArray>> checkpoints;
        QString failure;  // empty: uploaded
        QString fileName; // of the one file part
        QString contentType;
    };
    // A video is sent as one mp4 part. Images without a video are stitched into one jpg, and the
    // missing middle checkpoint is skipped. The last four cases fail before any request: no exam
    // id, no usable images, an empty checkpoint list even though a video exists, and bytes that do
    // not decode.
    const QList<Case> cases{
        {"video", true, videoPath, emptyCheckpoints, {}, u"room_video_"_s + stamp + u".mp4"_s, u"video/mp4"_s},
        {"images only",
         true,
         {},
         {png(Qt::red), std::nullopt, png(Qt::blue)},
         {},
         u"room_stitched_"_s + stamp + u".jpg"_s,
         u"image/jpeg"_s},
        {"no exam", false, videoPath, emptyCheckpoints, u"Exam ID is not set."_s, {}, {}},
        {"nothing recorded", true, {}, emptyCheckpoints, u"No room images available for verification."_s, {}, {}},
        {"no checkpoints", true, videoPath, {}, u"No room images available for verification."_s, {}, {}},
        {"images that do not decode",
         true,
         {},
         {QByteArray("not an image")},
         u"Failed to create stitched room image."_s,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        selectExam(c.examSelected ? std::optional<qint64>(42) : std::nullopt);
        scanner->video = c.video;
        scanner->checkpoints = c.checkpoints;
        // The request count before the call; a failing case must leave it unchanged.
        const qsizetype before = service.requestsTo(u"/environment/room-verify-exam"_s).size();
        std::optional<Result<FaceVerifyResponseModel>> answer;
        environment()->roomVerifyExam(nullptr, {}, [&answer](const auto &result) { answer = result; });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        const QJsonArray uploads = service.requestsTo(u"/environment/room-verify-exam"_s);
        if (!c.failure.isEmpty()) {
            ASSERT_TRUE(answer->isLeft());
            EXPECT_EQ(answer->left(), c.failure);
            EXPECT_EQ(environment()->state().status, ResponseStatus::ERROR);
            EXPECT_EQ(environment()->state().error, c.failure);
            // A failure is stored in the service state as well as returned, and nothing was
            // uploaded.
            EXPECT_EQ(uploads.size(), before) << "a request was sent";
            continue;
        }
        ASSERT_TRUE(answer->isRight()) << answer->left().toStdString();
        EXPECT_EQ(environment()->state().status, ResponseStatus::SUCCESS);
        ASSERT_EQ(uploads.size(), before + 1);
        const QByteArray body = lastBodyTo(u"/environment/room-verify-exam"_s);
        // Exactly one file part, with the expected file name and content type.
        EXPECT_EQ(body.count("filename=\""), 1);
        EXPECT_TRUE(body.contains("filename=\"" + c.fileName.toUtf8() + "\"\r\nContent-Type: " + c.contentType.toUtf8()
                                  + "\r\n"));
        // Pulls a plain form field's value out of the multipart body and parses it as an ISO date
        // with milliseconds.
        auto field = [&body](const QByteArray &name) {
            const QRegularExpression pattern(u"name=\"%1\"\\r\\n\\r\\n([^\\r]*)\\r\\n"_s.arg(QString::fromUtf8(name)));
            return QDateTime::fromString(pattern.match(QString::fromUtf8(body)).captured(1), Qt::ISODateWithMs);
        };
        const QDateTime start = field("startDate");
        const QDateTime end = field("endDate");
        ASSERT_TRUE(start.isValid() && end.isValid());
        // The window is 1800 s, half an hour, starting at the test clock's now in local time.
        EXPECT_EQ(start.secsTo(end), 1800);
        EXPECT_EQ(start, env->clock->nowUtc().toLocalTime());
    }
}

TEST_F(EnvironmentServiceTest, ReportsCarryTheSelectedExamAndArriveOnce)
{
    // With no exam selected the report fails synchronously, without waiting, and leaves the state
    // equal to a default EnvironmentState.
    selectExam(std::nullopt);
    std::optional<Result<ReportModel>> answer;
    environment()->createUserReport(ReportHelper::createExamPausedReport(),
                                    [&answer](const auto &result) { answer = result; });
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->isLeft());
    EXPECT_EQ(answer->left(), u"Current exam is not set."_s);
    EXPECT_EQ(environment()->state(), EnvironmentState{});
    EXPECT_TRUE(service.requestsTo(u"/environment/user/reports"_s).isEmpty());

    selectExam(42);
    connectSocket();
    CreateDeviceReportDto report = ReportHelper::createExamPausedReport();
    // The report's own exam id of 999 must be replaced by the selected exam 42 in the request
    // body.
    report.examId = 999;
    answer.reset();
    environment()->createUserReport(report, [&answer](const auto &result) { answer = result; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->isRight()) << answer->left().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(lastBodyTo(u"/environment/user/reports"_s))[u"examId"_s].toInt(), 42);
    const ReportModel own = answer->right();
    EXPECT_EQ(environment()->state().reports, QList<ReportModel>{own});
    EXPECT_EQ(environment()->state().status, ResponseStatus::SUCCESS);

    // The service echoes the report on the socket too, here before its
    // answer; the test sends it once more after the answer, then another
    // report twice.
    QJsonObject echo = own.toJson().toJsonValue().toObject();
    echo.insert(u"id"_s, *own.id);
    const QJsonObject other{{u"id"_s, u"other"_s}, {u"examId"_s, 42}, {u"type"_s, u"room_too_noisy"_s}};
    emitEvent(u"exam_node_report"_s, {echo});
    emitEvent(u"exam_node_report"_s, {other});
    emitEvent(u"exam_node_report"_s, {other});
    // Four arrivals: the service's own echo before its answer, the test's echo, and the other
    // report twice. The state keeps one entry per id, so two remain, with the own report first.
    ASSERT_TRUE(waitUntil([&] { return socket()->state().reportsReceived == 4; }));
    ASSERT_TRUE(drainEvents());
    ASSERT_EQ(environment()->state().reports.size(), 2);
    EXPECT_EQ(environment()->state().reports.first(), own);
    EXPECT_EQ(environment()->state().reports.last().id, u"other"_s);
}

TEST_F(EnvironmentServiceTest, CompletedReportListsTheScoreInThePagesOrder)
{
    QTemporaryDir dataFolder;
    // Wires result delivery to a temporary data folder and the test clock.
    useResultDelivery(env->container, env->clock, dataFolder.path());
    goTo(u"/examQuestionRoute"_s);
    ProfileProvider *profile = env->container.read(profileProviderProvider);
    ASSERT_TRUE(waitUntil([&] { return profile->value().has_value(); }));
    bool sent = false;
    QObject page;
    env->container.read(examSessionHooksProvider)
        ->sendExamCompletedReport(*profile->value()->id,
                                  {{u"totalQuestions"_s, 40}, {u"correctAnswers"_s, 3}, {u"durationInSeconds"_s, 5}},
                                  &page, [&sent](ExamSessionHooks::ReportOutcome outcome) {
                                      // Only an Accepted outcome counts as sent.
                                      sent = outcome == ExamSessionHooks::ReportOutcome::Accepted;
                                  });
    ASSERT_TRUE(waitUntil([&] { return sent; }));
    EXPECT_EQ(QJsonDocument::fromJson(lastBodyTo(u"/environment/user/reports"_s))[u"examId"_s].toInt(), 42);
    // The metadata keys appear in the order the page passed them, after a null studentId.
    EXPECT_TRUE(lastBodyTo(u"/environment/user/reports"_s)
                    .contains(R"("metadata":{"studentId":null,"totalQuestions":40,"correctAnswers":3,)"
                              R"("durationInSeconds":5})"));
}

TEST_F(EnvironmentServiceTest, LiveRoomJoinsOnlyThePrivateRoomWithBothCredentials)
{
    fakeEveryPort();
    // TearDown checks that neither token nor the private URL appears in any log line.
    secrets = {u"public-secret"_s, u"private-secret"_s, u"wss://private.example"_s};
    auto roomJson = [](const QString &name, const QString &token, const QJsonValue &url) {
        return QJsonObject{{u"roomName"_s, name}, {u"token"_s, token}, {u"url"_s, url}};
    };
    struct Case
    {
        const char *name;
        QJsonValue publicRoom;
        QJsonValue privateRoom;
        bool joins;
        const char *log; // a debug line that must be there, or none
    };
    // Only a private room with both a token and a URL is joined, and it is joined with the private
    // credentials, never the public ones. A private room without a URL leaves a debug line and no
    // join.
    const QList<Case> cases{
        {"only the public room", roomJson(u"pub"_s, u"public-secret"_s, u"wss://public.example"_s), QJsonValue::Null,
         false, nullptr},
        {"private room without a URL", roomJson(u"pub"_s, u"public-secret"_s, u"wss://public.example"_s),
         roomJson(u"priv"_s, u"private-secret"_s, QJsonValue::Null), false, "Private room URL or token is null"},
        {"both rooms", roomJson(u"pub"_s, u"public-secret"_s, u"wss://public.example"_s),
         roomJson(u"priv"_s, u"private-secret"_s, u"wss://private.example"_s), true,
         "Connecting to room with privateRoom: priv and publicRoom: pub"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageCatcher local;
        // Each case's stream answer replaces the previous one instead of queuing behind it.
        service.clearScenarios();
        service.addScenario(
            {{u"path"_s, u"/environment/stream-exam/42"_s},
             {u"status"_s, 200},
             {u"body"_s, QJsonObject{{u"publicRoom"_s, c.publicRoom}, {u"privateRoom"_s, c.privateRoom}}}});
        room->joins.clear();
        bool done = false;
        // initializeLiveKit reports completion through done whether or not a room is joined.
        environment()->initializeLiveKit([&done] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        if (c.joins) {
            EXPECT_EQ(room->joins,
                      (QList<std::pair<QString, QString>>{{u"private-secret"_s, u"wss://private.example"_s}}));
        } else {
            EXPECT_TRUE(room->joins.isEmpty());
        }
        if (c.log)
            EXPECT_TRUE(local.contains(QString::fromUtf8(c.log)));
        else
            EXPECT_FALSE(local.contains(u"Connecting to room"_s));
    }
}

TEST_F(EnvironmentServiceTest, QuestionPageSwitchesTheCameraOnWhenTheRoomIsConnected)
{
    fakeEveryPort();
    ExamSessionHooks *hooks = env->container.read(examSessionHooksProvider);

    // Connected before the page opens: switched on at once.
    room->connected = true;
    auto page = std::make_unique<QObject>();
    hooks->attachPage(page.get());
    EXPECT_EQ(room->cameraOn, 1);
    // Emits stateChanged without a change; the count must stay at one.
    room->setConnected(true); // a change that stays connected
    EXPECT_EQ(room->cameraOn, 1);
    room->setConnected(false);
    // A new connection after a disconnect switches the camera on a second time.
    room->setConnected(true); // connected again
    EXPECT_EQ(room->cameraOn, 2);

    // The page goes: the room's changes no longer reach it.
    page.reset();
    room->setConnected(false);
    room->setConnected(true);
    EXPECT_EQ(room->cameraOn, 2);

    // A page that opens before the room connects.
    room->connected = false;
    page = std::make_unique<QObject>();
    hooks->attachPage(page.get());
    EXPECT_EQ(room->cameraOn, 2);
    room->setConnected(true);
    EXPECT_EQ(room->cameraOn, 3);
}

TEST_F(EnvironmentServiceTest, OpenQuestionPageFollowsTheRoomUntilItIsLeft)
{
    fakeEveryPort();
    QList<ExamQuestion> bank = QuestionBank::narrowFresh();
    NarrowExamSession session;
    // The session takes the test clock, the container's hooks and the bank before it opens.
    session.setClock(env->clock);
    session.setHooks(env->container.read(examSessionHooksProvider));
    session.setBank(&bank);
    session.open(7, 2);
    room->setConnected(true);
    EXPECT_EQ(room->cameraOn, 1);

    // Leaving the page must stop it following the room, so a reconnection afterwards leaves the
    // count at one.
    session.leave();
    ASSERT_TRUE(drainEvents());
    room->setConnected(false);
    room->setConnected(true);
    EXPECT_EQ(room->cameraOn, 1);
}

TEST_F(EnvironmentServiceTest, ProctorCallsKeepTheirFailuresApart)
{
    // Without an exam the token call fails synchronously, records the text as error, and sends no
    // request.
    selectExam(std::nullopt);
    std::optional<Result<StreamTokenExamResponse>> tokens;
    environment()->getRoomLiveKitTokens(9, [&tokens](const auto &result) { tokens = result; });
    ASSERT_TRUE(tokens.has_value() && tokens->isLeft());
    EXPECT_EQ(tokens->left(), u"current exam is null"_s);
    EXPECT_EQ(environment()->state().error, u"current exam is null"_s);
    EXPECT_TRUE(service.requestsTo(u"/environment/admin/connect"_s).isEmpty());

    selectExam(42);
    tokens.reset();
    // With exam 42 the request goes to the connect path built from the exam id and the given 9.
    environment()->getRoomLiveKitTokens(9, [&tokens](const auto &result) { tokens = result; });
    ASSERT_TRUE(waitUntil([&] { return tokens.has_value(); }));
    ASSERT_TRUE(tokens->isRight()) << tokens->left().toStdString();
    EXPECT_EQ(service.requestsTo(u"/environment/admin/connect/42/9"_s).size(), 1);
    EXPECT_EQ(environment()->state().status, ResponseStatus::SUCCESS);
    // A success leaves the last failure text, as every operation does.
    EXPECT_EQ(environment()->state().error, u"current exam is null"_s);

    // A media request's failure goes to `message`; `error` keeps its text.
    service.addScenario({{u"path"_s, u"/environment/admin/request-media"_s},
                         {u"status"_s, 500},
                         {u"body"_s, QJsonObject{{u"message"_s, u"down"_s}}}});
    std::optional<Result<Unit>> media;
    environment()->requestMedia(42, 9, RequestMediaType::CAMERA, [&media](const auto &result) { media = result; });
    ASSERT_TRUE(waitUntil([&] { return media.has_value(); }));
    ASSERT_TRUE(media->isLeft());
    EXPECT_EQ(environment()->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(environment()->state().message, media->left());
    EXPECT_EQ(environment()->state().error, u"current exam is null"_s);
}

// Without its repository (the session is ending, or a program was built
// without one) every call still answers its caller once, with a failure.
TEST(EnvironmentServiceWithoutRepository, EveryCallAnswersWithAFailure)
{
    // Only selectedExam is wired, so the service has no repository to call.
    EnvironmentService::Wiring wiring;
    wiring.selectedExam = [] {
        ExamModel exam;
        exam.id = 42;
        return std::optional<ExamModel>(exam);
    };
    EnvironmentService environment(std::move(wiring));
    using Answered = std::function<void(bool failed)>;
    // Each entry makes one call and reports through answered whether its result was a failure.
    const QList<std::pair<const char *, std::function<void(const Answered &)>>> calls{
        {"createUserReport",
         [&](const Answered &answered) {
             environment.createUserReport(ReportHelper::createExamPausedReport(),
                                          [answered](const auto &result) { answered(result.isLeft()); });
         }},
        {"getStreamExam",
         [&](const Answered &answered) {
             environment.getStreamExam([answered](const auto &result) { answered(result.isLeft()); });
         }},
        {"getRoomLiveKitTokens",
         [&](const Answered &answered) {
             environment.getRoomLiveKitTokens(9, [answered](const auto &result) { answered(result.isLeft()); });
         }},
        {"requestMedia",
         [&](const Answered &answered) {
             environment.requestMedia(42, 9, RequestMediaType::CAMERA,
                                      [answered](const auto &result) { answered(result.isLeft()); });
         }},
    };
    for (const auto &[name, call] : calls) {
        int answers = 0;
        int failures = 0;
        call([&](bool failed) {
            ++answers;
            failures += failed ? 1 : 0;
        });
        // drainEvents lets any late or second answer arrive before the counts are checked.
        EXPECT_TRUE(drainEvents());
        EXPECT_EQ(answers, 1) << name;
        EXPECT_EQ(failures, 1) << name;
    }
    // The media request's failure is where the room view reads it.
    EXPECT_EQ(environment.state().status, ResponseStatus::ERROR);
    EXPECT_TRUE(environment.state().message.has_value());
}
