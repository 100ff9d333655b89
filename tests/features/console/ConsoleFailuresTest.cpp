#include "Application.h"
#include "ExamService.h"
#include "ServiceFaults.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "shared/http/HttpError.h"
#include "shared/http/HttpLimits.h"

#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace exam::testing::faults;
using namespace Qt::StringLiterals;

namespace {

// One list of the console that the service fails to answer.
struct ConsoleFailure
{
    const char *name;
    // The route that fails, below the API root.
    const char *path;
    // How it fails: a scenario of the local exam service without its path.
    QJsonObject scenario;
    // Where the console says it.
    const char *shownIn;
    // The failure's text as the client words it.
    std::function<QString()> text;
    // The loads that fail before the retry, each logged once.
    int failedLoads;
};

// The users' list says the service's own message.
QString serviceMessage()
{
    return u"down"_s;
}

const char *const reports = "/environment/admin/exam/101/reports";
const char *const grouped = "/environment/admin/exam/101/reports/grouped";

// The administrator demo user on the proctor console of the active demo
// exam.
class ConsoleScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        QSettings().setValue(FirstRunPreference::key, true);
        Translator::instance().initialise();
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        ASSERT_TRUE(storeSignIn(service, *env->tokens, u"3234567890"_s));
        engine = std::make_unique<QQmlApplicationEngine>();
        window = loadMainWindow(*engine, QSize(1280, 800));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(selectListedExam(*env->container.read(examProviderProvider), 101));
    }

    void TearDown() override
    {
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
        env.reset();
    }

    QQuickItem *item(const QString &name) const { return shownItems(window->contentItem(), name).value(0); }

    // Runs the console's load waits as they start, until `condition` holds.
    bool settle(const std::function<bool()> &condition)
    {
        return waitUntil([&] {
            for (ManualTimer *timer : env->clock->runningTimers())
                if (timer->interval() == 50)
                    timer->fire();
            return condition();
        });
    }

    // The failure shown in `where`: its text, or nothing while none is shown.
    QString failureIn(const QString &where) const
    {
        QQuickItem *shown = item(where);
        QQuickItem *text = shown ? shownItems(shown, u"loadFailure"_s).value(0) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    MessageCatcher messages;
};

// The console with one of its lists failing from the start.
class ConsoleFailuresTest : public ConsoleScreen, public ::testing::WithParamInterface<ConsoleFailure>
{
};

// A proctor's action on the selected examinee that the service fails.
struct ActionFailure
{
    const char *name;
    // The action's button in the pane.
    const char *control;
    // How the service fails it: a scenario without its path.
    QJsonObject scenario;
    // What failed, as a translation key.
    const char *what;
    // Why, as the client words it.
    std::function<QString()> why;
};

class ConsoleActionFailuresTest : public ConsoleScreen, public ::testing::WithParamInterface<ActionFailure>
{
};

const char *const sendWarning = "/environment/admin/send-expulsion-warning";

} // namespace

// The failure is said where the list would be, with a retry that loads it,
// and each failed request is logged once: never "no alerts yet", no steps
// and a full score, or an empty grid in its place.
TEST_P(ConsoleFailuresTest, IsShownWithARetryInPlaceOfTheList)
{
    const ConsoleFailure &failure = GetParam();
    const QString path = QString::fromLatin1(failure.path);
    QJsonObject scenario = failure.scenario;
    scenario[u"path"_s] = path;
    scenario[u"method"_s] = u"GET"_s;
    service.addScenario(scenario);
    env->container.read(routerProvider)->go(u"/home/examDetailRoute"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"onlineExamDetailAdminPage"_s) != nullptr; }));
    const QString where = QString::fromLatin1(failure.shownIn);
    if (where != u"examineesFailure"_s) {
        ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile0"_s) != nullptr; }));
        QMetaObject::invokeMethod(item(u"examineeTile0"_s), "clicked");
    }
    ASSERT_TRUE(settle([&] { return !failureIn(where).isEmpty(); }))
        << (item(u"alertListEmpty"_s) ? "the list says it has no alerts" : "nothing is shown");
    EXPECT_EQ(failureIn(where), failure.text());
    EXPECT_EQ(item(u"alertListEmpty"_s), nullptr);
    if (where == u"groupsFailure"_s)
        EXPECT_EQ(item(u"gaugeScore"_s), nullptr) << "a score without its groups";
    // Once every load the selection makes has ended.
    EXPECT_TRUE(settle([&] { return messages.warnings().size() >= failure.failedLoads; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(messages.warnings().size(), failure.failedLoads) << messages.warnings().join(u"\n"_s).toStdString();

    service.clearScenarios();
    QMetaObject::invokeMethod(shownItems(item(where), u"retryButton"_s).value(0), "clicked");
    EXPECT_TRUE(settle([&] { return item(where) == nullptr; }));
    if (where == u"examineesFailure"_s)
        EXPECT_TRUE(waitUntil([&] { return item(u"examineeTile2"_s) != nullptr; }));
    else if (where == u"alertListFailure"_s) {
        EXPECT_TRUE(settle([&] {
            QQuickItem *rows = item(u"alertRows"_s);
            return rows && rows->property("count").toInt() == 6;
        }));
        // Moving above the rows that came, the failure keeps its own height,
        // so that a later failure does not push the rows out of sight.
        QQuickItem *box = namedItems(window->contentItem(), where).value(0);
        ASSERT_NE(box, nullptr);
        EXPECT_LE(box->height(), box->implicitHeight() + 1);
    } else
        EXPECT_TRUE(settle([&] {
            QQuickItem *score = item(u"gaugeScore"_s);
            return score && score->property("text").toString() == u"۵۸"_s;
        }));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ConsoleFailuresTest,
    ::testing::Values(ConsoleFailure{"AlertsTooLarge", reports, oversized, "alertListFailure", tooLargeText, 1},
                      ConsoleFailure{"AlertsServerError", reports, failing, "alertListFailure", serverErrorText, 1},
                      ConsoleFailure{"AlertsServiceStopped", reports, stopped, "alertListFailure", unreachableText, 1},
                      // By type and by severity.
                      ConsoleFailure{"GroupsTooLarge", grouped, oversized, "groupsFailure", tooLargeText, 2},
                      ConsoleFailure{"GroupsServiceStopped", grouped, stopped, "groupsFailure", unreachableText, 2},
                      ConsoleFailure{"ExamineesServerError", "/users/1/group-users", failing, "examineesFailure",
                                     serviceMessage, 1}),
    [](const ::testing::TestParamInfo<ConsoleFailure> &info) { return std::string(info.param.name); });

// A warning or an expulsion the service fails is said in the pane's snack
// bar (what failed, then why) and logged once; never a silent no-op. The
// same action goes out once the service answers again.
TEST_P(ConsoleActionFailuresTest, IsSaidAndLoggedOnce)
{
    const ActionFailure &failure = GetParam();
    QJsonObject scenario = failure.scenario;
    scenario[u"path"_s] = QString::fromLatin1(sendWarning);
    scenario[u"method"_s] = u"POST"_s;
    service.addScenario(scenario);
    env->container.read(routerProvider)->go(u"/home/examDetailRoute"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile0"_s) != nullptr; }));
    QMetaObject::invokeMethod(item(u"examineeTile0"_s), "clicked");
    // The selection's loads have ended.
    ASSERT_TRUE(settle([&] {
        QQuickItem *rows = item(u"alertRows"_s);
        return rows && rows->property("count").toInt() == 6;
    }));
    ASSERT_TRUE(drainEvents());
    // The proctor's own socket hears each warning that goes out, and says so.
    const auto failuresLogged = [this] {
        return messages.warnings().filter(u"Failed to send the warning or expulsion"_s).size();
    };

    const QString control = QString::fromLatin1(failure.control);
    ASSERT_NE(item(control), nullptr);
    QMetaObject::invokeMethod(item(control), "clicked");
    ASSERT_TRUE(waitUntil([&] { return item(u"consoleSnackBarMessage"_s) != nullptr; })) << "nothing is said";
    EXPECT_EQ(item(u"consoleSnackBarTitle"_s)->property("text").toString(),
              Translator::instance().t(QString::fromLatin1(failure.what)));
    EXPECT_EQ(item(u"consoleSnackBarMessage"_s)->property("text").toString(), failure.why());
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(failuresLogged(), 1) << messages.warnings().join(u"\n"_s).toStdString();

    service.clearScenarios();
    const qsizetype sentBefore = service.requestsTo(QString::fromLatin1(sendWarning)).size();
    QMetaObject::invokeMethod(item(control), "clicked");
    EXPECT_TRUE(waitUntil([&] { return service.requestsTo(QString::fromLatin1(sendWarning)).size() > sentBefore; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(failuresLogged(), 1) << "the action that went out is no failure";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ConsoleActionFailuresTest,
    ::testing::Values(
        ActionFailure{"ExpelServerError", "userControl0", failing, "console.expelFailed", serverErrorText},
        ActionFailure{"WarnServerError", "userControl1", failing, "console.warnFailed", serverErrorText},
        ActionFailure{"WarnServiceStopped", "userControl1", stopped, "console.warnFailed", unreachableText}),
    [](const ::testing::TestParamInfo<ActionFailure> &info) { return std::string(info.param.name); });
