#include "Application.h"
#include "ExamService.h"
#include "ServiceFaults.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"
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

const QString examinee = ExamService::demoIdentifier;
const QString administrator = u"3234567890"_s;

// One load of the ticket page that the service fails to answer.
struct TicketFailure
{
    const char *name;
    QString identifier;
    // The route that fails (GET), below the API root.
    const char *path;
    // How it fails: a scenario of the local exam service without its path.
    QJsonObject scenario;
    // Where the page says it.
    const char *shownIn;
    // The failure's text as the client words it.
    std::function<QString()> text;
    // What the page shows once the retry has loaded it.
    const char *loaded;
};

// The main window on the support-ticket page of a signed-in user.
class TicketFailuresTest : public ::testing::TestWithParam<TicketFailure>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        QSettings().setValue(FirstRunPreference::key, true);
        Translator::instance().initialise();
    }

    void TearDown() override
    {
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
        env.reset();
    }

    void open(const QString &identifier)
    {
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        // The narrow exam shell runs no proctoring session here.
        env->container.overrideWith(examShellSessionProvider, new ExamShellSession({}));
        ASSERT_TRUE(storeSignIn(service, *env->tokens, identifier));
        engine = std::make_unique<QQmlApplicationEngine>();
        window = loadMainWindow(*engine, QSize(1280, 800));
        ASSERT_NE(window, nullptr);
        env->container.read(routerProvider)->go(u"/home/ticketRoute"_s);
        ASSERT_TRUE(waitUntil([&] { return item(u"ticketPage"_s) != nullptr; }));
    }

    QQuickItem *item(const QString &name) const { return shownItems(window->contentItem(), name).value(0); }

    // The failure shown in `where`: its text, or nothing while none is shown.
    QString failureIn(const QString &where) const
    {
        QQuickItem *shown = item(where);
        QQuickItem *text = shown ? shownItems(shown, u"loadFailure"_s).value(0) : nullptr;
        return text ? text->property("text").toString() : QString();
    }

    MessageCatcher messages;
    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};

} // namespace

// The failure is said where the list or page would be, with a retry that
// loads it, and each failed request is logged once: never an empty list or a
// blank page.
TEST_P(TicketFailuresTest, IsShownWithARetryInPlaceOfTheList)
{
    const TicketFailure &failure = GetParam();
    const QString path = QString::fromLatin1(failure.path);
    QJsonObject scenario = failure.scenario;
    scenario[u"path"_s] = path;
    scenario[u"method"_s] = u"GET"_s;
    service.addScenario(scenario);
    open(failure.identifier);
    const QString where = QString::fromLatin1(failure.shownIn);
    ASSERT_TRUE(waitUntil([&] { return !failureIn(where).isEmpty(); }));
    EXPECT_EQ(failureIn(where), failure.text());
    // One load failed, and is logged once.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(messages.warnings().size(), 1) << messages.warnings().join(u"\n"_s).toStdString();

    service.clearScenarios();
    QMetaObject::invokeMethod(shownItems(item(where), u"retryButton"_s).value(0), "clicked");
    EXPECT_TRUE(waitUntil([&] { return item(QString::fromLatin1(failure.loaded)) != nullptr; }));
    EXPECT_EQ(item(where), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, TicketFailuresTest,
    ::testing::Values(TicketFailure{"ConversationsTooLarge", administrator, "/tickets/admin/conversation", oversized,
                                    "ticketUsersFailure", tooLargeText, "ticketUser0"},
                      TicketFailure{"ConversationsServiceStopped", administrator, "/tickets/admin/conversation",
                                    stopped, "ticketUsersFailure", unreachableText, "ticketUser0"},
                      TicketFailure{"TicketsTooLarge", examinee, "/tickets", oversized, "ticketMessagesFailure",
                                    tooLargeText, "bubbleText"},
                      TicketFailure{"TicketsServerError", examinee, "/tickets", failing, "ticketMessagesFailure",
                                    serverErrorText, "bubbleText"},
                      TicketFailure{"ServiceStoppedFromTheStart", examinee, "/users/profile", stopped,
                                    "ticketPageFailure", unreachableText, "bubbleText"}),
    [](const ::testing::TestParamInfo<TicketFailure> &info) { return std::string(info.param.name); });
