#include "Application.h"
#include "ExamService.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "shared/http/ApiConfig.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using exam::testing::findVisible;

using namespace exam;
using namespace exam::testing;

namespace {

class SignInScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, tokens);
        Translator::instance().initialise();
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        router = container.read(routerProvider);
    }

    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }

    void click(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    void type(QQuickItem *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
        for (const QChar c : text) {
            const auto key = c.isDigit() && c.unicode() < 128 ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
        }
    }

    ExamService service;
    MemoryTokenStore *tokens = new MemoryTokenStore;
    ProviderContainer container;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
};

TEST_F(SignInScreenTest, PersianDigitsAndTheCodeLeadFromTheLauncherToHome)
{
    exam::testing::MessageCatcher messages;
    // The launcher finds no stored sign-in and opens the identifier form.
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    EXPECT_NE(item(QStringLiteral("authPageDesktop")), nullptr);

    QQuickItem *identifier = item(QStringLiteral("identifierField"));
    ASSERT_NE(identifier, nullptr);
    auto *field = identifier->property("field").value<QQuickItem *>();
    type(field, QStringLiteral("۱۲۳۴۵۶۷۸۹۰"));
    EXPECT_EQ(field->property("text").toString(), ExamService::demoIdentifier);
    click(item(QStringLiteral("submitButton")));

    // The code form: the resend button waits for its countdown.
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("recover"); }));
    QQuickItem *resend = item(QStringLiteral("resendButton"));
    ASSERT_NE(resend, nullptr);
    EXPECT_FALSE(resend->isEnabled());

    const QString code = service.lastCode();
    ASSERT_EQ(code.size(), 4);
    type(item(QStringLiteral("pinBox0")), code);
    click(item(QStringLiteral("submitButton")));
    ASSERT_TRUE(waitUntil([&] { return router->location().startsWith(QLatin1String("/home")); }));

    const QJsonArray log = service.requests();
    QStringList paths;
    for (const QJsonValue entry : log)
        paths.append(entry[QStringLiteral("path")].toString());
    // The home frame may already be loading the new user's profile and exams.
    QStringList signInPaths = paths.mid(paths.indexOf(QStringLiteral("/auth/exists")));
    signInPaths.removeIf([](const QString &path) { return !path.startsWith(QLatin1String("/auth/")); });
    EXPECT_EQ(signInPaths, (QStringList{"/auth/exists", "/auth/recover", "/auth/login"}));
    EXPECT_EQ(log[paths.indexOf(QStringLiteral("/auth/exists"))][QStringLiteral("body")][QStringLiteral("identifier")]
                  .toString(),
              ExamService::demoIdentifier);
    EXPECT_TRUE(tokens->contains(TokenStore::accessTokenKey));
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(SignInScreenTest, ATallWindowShowsTheNarrowPageAndAFailureShowsTheSnackBar)
{
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    window->resize(600, 900);
    ASSERT_NE(item(QStringLiteral("authPageMobile")), nullptr);

    service.addScenario({{"path", "/auth/exists"}, {"status", 500}, {"times", 1}});
    QQuickItem *identifier = item(QStringLiteral("identifierField"));
    ASSERT_NE(identifier, nullptr);
    type(identifier->property("field").value<QQuickItem *>(), QStringLiteral("9876543210"));
    click(item(QStringLiteral("submitButton")));
    QQuickItem *message = item(QStringLiteral("failureSnackBarMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("The server answered with status 500."));
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("auth"));
}

} // namespace
