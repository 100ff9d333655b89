#include "LeaveTheShell.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "VpnChannel.h"

#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"
#include "features/verify/screens/ExamShellModel.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The exam shell's session against one world of the local exam service, on
// virtual time. The session is built as the application builds it, with the
// full-screen request counted instead of made.
class ExamShellSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        ProviderContainer &container = env->container;
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, token));
        ExamModel exam;
        exam.id = 42;
        container.read(examProviderProvider)->selectExam(exam);
        router = container.read(routerProvider);
        goTo(u"/permissionRoute"_s);

        // What the safe exit asks of the VPN channel, which fails as on a
        // desktop.
        installVpnChannel(container, [this](const QString &method) {
            vpnCalls.append(method);
            return std::optional<Result<QVariant>>(failure<QVariant>(u"no VPN here"_s));
        });

        ExamShellSession::Wiring wiring;
        wiring.environment = acquire(container, environmentServiceProvider);
        wiring.services = {
            [acquireSocket = acquire(container, environmentSocketServiceProvider)]() -> std::shared_ptr<void> {
                return acquireSocket();
            }};
        wiring.router = router;
        wiring.clock = env->clock;
        wiring.hideSystemBars = [this] { journal.append(u"bars hidden"_s); };
        session = new ExamShellSession(std::move(wiring));
        container.overrideWith(examShellSessionProvider, session);
    }

    void TearDown() override { leaveTheShell(env->container, router); }

    void goTo(const QString &name)
    {
        router->goNamed(name);
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == name; }));
    }

    EnvironmentSocketService *socket() const
    {
        return env->container.exists(environmentSocketServiceProvider)
                   ? env->container.read(environmentSocketServiceProvider)
                   : nullptr;
    }

    // The session has the answer to its entered report.
    bool entryAnswered() const
    {
        return env->container.exists(environmentServiceProvider)
               && env->container.read(environmentServiceProvider)->status() == ResponseStatus::SUCCESS;
    }

    bool socketConnected() const { return socket() && socket()->state().socketState == EnvSocketStateEnum::connected; }

    void emitEvent(const QString &event, const QJsonObject &payload)
    {
        service.environment("POST", u"emit"_s, {{u"event"_s, event}, {u"args"_s, QJsonArray{payload}}});
    }

    // A warning for the signed-in examinee in the selected exam.
    static QJsonObject forThisExaminee(QJsonObject warning)
    {
        warning[u"userId"_s] = examineeId;
        warning[u"examId"_s] = 42;
        return warning;
    }

    // The signed-in user loaded, as the home page leaves it before an exam.
    void loadTheUser()
    {
        ProfileProvider *profile = env->container.read(profileProviderProvider);
        ASSERT_TRUE(waitUntil([&] { return profile->value().has_value(); }));
        ASSERT_EQ(profile->value()->id, examineeId);
    }

    // The demo examinee's profile id in the local service.
    static constexpr qint64 examineeId = 101;

    ExamService service;
    std::unique_ptr<TestContainer> env;
    MessageCatcher messages;
    Router *router = nullptr;
    ExamShellSession *session = nullptr;
    QStringList journal;
    QStringList vpnCalls;
};

TEST_F(ExamShellSessionTest, StartsTheSocketThenReportsEntryThenHidesTheBars)
{
    session->attach();
    // The socket is asked for at once, before the entered report is answered
    // (checked before anything runs the event loop: the service's log can
    // hold the report as soon as it does).
    ASSERT_NE(socket(), nullptr);
    EXPECT_FALSE(entryAnswered());
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes() == QStringList{u"EXAM_ENTERED"_s}; }));
    ASSERT_TRUE(waitUntil([&] { return socketConnected() && entryAnswered(); }));
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(journal.isEmpty()) << "the full-screen request waits for its half second";

    env->advance(ExamShellSession::settleMs - 1);
    EXPECT_TRUE(journal.isEmpty());
    env->advance(1);
    EXPECT_EQ(journal, QStringList{u"bars hidden"_s});
    env->advance(10'000);
    EXPECT_EQ(journal, QStringList{u"bars hidden"_s});
}

TEST_F(ExamShellSessionTest, NothingRunsOnceTheExamShellIsLeft)
{
    session->attach();
    // Home leaves the nested routes before the entered report is answered:
    // the session lets go of its services, and the report goes with them.
    goTo(u"home"_s);
    EXPECT_FALSE(session->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(environmentServiceProvider); }));
    env->advance(5'000);
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(journal.isEmpty());

    // The lifecycle is over too.
    session->applicationStateChanged(Qt::ApplicationInactive);
    session->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(drainEvents());
    EXPECT_LE(service.deviceReportTypes().size(), 1);
    EXPECT_FALSE(service.deviceReportTypes().contains(u"EXAM_PAUSED"_s));
    EXPECT_FALSE(service.deviceReportTypes().contains(u"EXAM_RESUMED"_s));
}

TEST_F(ExamShellSessionTest, OneEntryAcrossWidthChangesAndSteps)
{
    // Narrow: the shell shows; wide: it goes; narrow again; then a step.
    session->attach();
    ASSERT_TRUE(waitUntil([&] { return socketConnected() && entryAnswered(); }));
    session->detach();
    session->attach();
    goTo(u"/appAnalyzerRoute"_s);
    session->detach(); // each step's shell is a new one
    session->attach();
    env->advance(2'000);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(service.deviceReportTypes(), QStringList{u"EXAM_ENTERED"_s});
    EXPECT_EQ(service.environmentSocketConnects(), 1);
    EXPECT_EQ(journal.size(), 1);

    // Leaving and coming back is a new entry.
    goTo(u"home"_s);
    goTo(u"/permissionRoute"_s);
    session->attach();
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes().size() == 2; }));
    EXPECT_EQ(service.deviceReportTypes().last(), u"EXAM_ENTERED"_s);
}

TEST_F(ExamShellSessionTest, OnlyTheExamsOwnStepsStartAndHoldTheSession)
{
    // The shell wraps these too, but they are no exam.
    for (const QString &route :
         {u"/ticketRoute"_s, u"task-manager"_s, u"/appUsageTestRoute"_s, u"/modelInitializationRoute"_s}) {
        SCOPED_TRACE(route.toStdString());
        goTo(route);
        session->attach();
        EXPECT_FALSE(session->isRunning());
        session->detach();
    }
    env->advance(2'000);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(service.deviceReportTypes(), QStringList());
    EXPECT_EQ(socket(), nullptr);
    EXPECT_EQ(service.environmentSocketConnects(), 0);

    // A shell showing a ticket moves on to an exam's step: the session
    // starts without a new shell.
    goTo(u"/ticketRoute"_s);
    session->attach();
    goTo(u"/permissionRoute"_s);
    EXPECT_TRUE(session->isRunning());
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes() == QStringList{u"EXAM_ENTERED"_s}; }));

    // Back to a ticket: the session ends and lets go of its services.
    goTo(u"/ticketRoute"_s);
    EXPECT_FALSE(session->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(environmentSocketServiceProvider); }));
    session->detach();
}

TEST_F(ExamShellSessionTest, InactiveThenResumedSendsOnePausedAndOneResumed)
{
    session->attach();
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes().size() == 1; }));
    // The first activation of a desktop window is no return.
    session->applicationStateChanged(Qt::ApplicationActive);
    session->applicationStateChanged(Qt::ApplicationInactive);
    session->applicationStateChanged(Qt::ApplicationInactive);
    session->applicationStateChanged(Qt::ApplicationHidden);
    session->applicationStateChanged(Qt::ApplicationActive);
    session->applicationStateChanged(Qt::ApplicationActive);
    const QStringList expected{u"EXAM_ENTERED"_s, u"EXAM_PAUSED"_s, u"EXAM_RESUMED"_s};
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes().size() == 3; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(service.deviceReportTypes(), expected);
}

TEST_F(ExamShellSessionTest, WarningsShowAndExpulsionsRunTheSafeExitAndGoHome)
{
    struct Case
    {
        QString event;
        QString actionType;
        QString severity;
        QString title;
        QString icon;
        bool critical;
        bool leaves;
    };
    const QString warningTitle = u"Warning from the proctor"_s;
    const QString expulsionTitle = u"You have been expelled from the exam"_s;
    const QList<Case> cases{
        {u"examWarning"_s, u"warning"_s, u"low"_s, warningTitle, u"warning"_s, false, false},
        {u"examWarning"_s, u"warning"_s, u"critical"_s, warningTitle, u"error"_s, true, false},
        {u"examExpulsion"_s, u"expulsion"_s, u"medium"_s, expulsionTitle, u"warning"_s, false, true},
        {u"examExpulsion"_s, u"expulsion"_s, u"critical"_s, expulsionTitle, u"error"_s, true, true},
        {u"examWarning"_s, u"both"_s, u"high"_s, warningTitle, u"warning"_s, false, true},
        {u"examWarning"_s, u"both"_s, u"critical"_s, warningTitle, u"error"_s, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.actionType + u" "_s + c.severity).toStdString());
        if (router->currentRouteName() != u"/permissionRoute"_s)
            goTo(u"/permissionRoute"_s);
        vpnCalls.clear();
        ExamShellModel shell(&env->container);
        ASSERT_TRUE(waitUntil([&] { return socketConnected(); }));
        int shown = 0;
        QObject::connect(&shell, &ExamShellModel::warningArrived, [&shown] { ++shown; });

        emitEvent(
            c.event,
            forThisExaminee({{u"actionType"_s, c.actionType}, {u"severity"_s, c.severity}, {u"message"_s, u"eyes"_s}}));
        ASSERT_TRUE(waitUntil([&] { return shown == 1; }));
        EXPECT_EQ(shell.warning().title, c.title);
        EXPECT_EQ(shell.warning().iconName, c.icon);
        EXPECT_EQ(shell.warning().critical, c.critical);
        EXPECT_EQ(shell.warning().message, u"eyes"_s);

        // Nothing happens before the half second.
        env->advance(ExamShellSession::settleMs - 1);
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(router->currentRouteName(), u"/permissionRoute"_s);
        env->advance(1);
        if (c.leaves) {
            ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"home"_s; }));
            EXPECT_EQ(vpnCalls, QStringList{u"stopVpn"_s}) << "the safe exit ran";
        } else {
            env->advance(2'000);
            ASSERT_TRUE(drainEvents());
            EXPECT_EQ(router->currentRouteName(), u"/permissionRoute"_s);
            EXPECT_TRUE(vpnCalls.isEmpty());
        }
    }
}

TEST_F(ExamShellSessionTest, WarningWithoutMessageShowsAnEmptyText)
{
    ExamShellModel shell(&env->container);
    ASSERT_TRUE(waitUntil([&] { return socketConnected(); }));
    emitEvent(u"examWarning"_s, forThisExaminee({{u"actionType"_s, u"warning"_s}, {u"severity"_s, u"low"_s}}));
    ASSERT_TRUE(waitUntil([&] { return !shell.warning().title.isEmpty(); }));
    EXPECT_TRUE(shell.warning().message.isEmpty());
}

// A proctor's expulsion goes through the service to every socket of the
// world, as it did when a proctor's own narrow window ran the exam shell:
// one that names another examinee or another exam is not shown; one for
// this examinee in this exam, or one that names nobody, shows and sends the
// examinee home.
TEST_F(ExamShellSessionTest, OnlyAnExpulsionForThisExamineeShowsAndLeaves)
{
    loadTheUser();
    const QString proctorToken = service.issueTokens(u"3234567890"_s).value(u"accessToken"_s).toString();
    struct Case
    {
        QString name;
        QJsonValue userId; // undefined: the key is left out
        QJsonValue examId;
        bool counts;
    };
    const QJsonValue none(QJsonValue::Undefined);
    const QList<Case> cases{
        {u"another examinee"_s, 102, 42, false},
        {u"this examinee in another exam"_s, examineeId, 43, false},
        {u"nobody named, another exam"_s, none, 43, false},
        {u"this examinee and exam"_s, examineeId, 42, true},
        {u"nobody named"_s, none, 42, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (router->currentRouteName() != u"/permissionRoute"_s)
            goTo(u"/permissionRoute"_s);
        vpnCalls.clear();
        ExamShellModel shell(&env->container);
        ASSERT_TRUE(waitUntil([&] { return socketConnected(); }));
        int shown = 0;
        QObject::connect(&shell, &ExamShellModel::warningArrived, [&shown] { ++shown; });

        const qint64 before = socket()->state().warningsReceived;
        QJsonObject expulsion{{u"actionType"_s, u"expulsion"_s},
                              {u"violationType"_s, u"cheating"_s},
                              {u"severity"_s, u"high"_s},
                              {u"message"_s, c.name}};
        if (!c.userId.isUndefined())
            expulsion[u"userId"_s] = c.userId;
        if (!c.examId.isUndefined())
            expulsion[u"examId"_s] = c.examId;
        const QJsonObject answer = service.callApi("POST", u"environment/admin/send-expulsion-warning"_s, proctorToken,
                                                   expulsion);
        ASSERT_EQ(answer[u"status"_s].toInt(), 201);
        ASSERT_TRUE(waitUntil([&] { return socket()->state().warningsReceived == before + 1; }));
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(shown, c.counts ? 1 : 0);
        if (c.counts)
            EXPECT_EQ(shell.warning().message, c.name);

        env->advance(ExamShellSession::settleMs + 2'000);
        if (c.counts) {
            ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"home"_s; }));
        } else {
            ASSERT_TRUE(drainEvents());
            EXPECT_EQ(router->currentRouteName(), u"/permissionRoute"_s);
            EXPECT_TRUE(vpnCalls.isEmpty());
            EXPECT_TRUE(session->isRunning());
        }
    }
}

TEST_F(ExamShellSessionTest, ExitCompletesHomeWhenTheVpnStopFails)
{
    ExamShellModel shell(&env->container);
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes().size() == 1; }));
    shell.exitExam();
    EXPECT_TRUE(shell.exiting());
    shell.exitExam(); // a second press while the exit runs
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"home"_s; }));
    EXPECT_EQ(vpnCalls, QStringList{u"stopVpn"_s});
    EXPECT_TRUE(shell.exiting());
    EXPECT_TRUE(messages.contains(u"no VPN here"_s)) << "the VPN's failure is logged";
    EXPECT_FALSE(session->isRunning());
}

} // namespace
