#include "Application.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/assistant/AssistantProviders.h"
#include "features/assistant/screens/AssistantChatModel.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using exam::testing::findVisible;
using exam::testing::waitUntil;

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

class AssistantScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, token));
        Translator::instance().initialise();
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        router = env->container.read(routerProvider);
    }

    void TearDown() override { ProviderContainer::setCurrent(nullptr); }

    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }

    // Every visible message text, in the order of the items.
    QStringList messageTexts()
    {
        QStringList texts;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == u"messageText"_s && item->isVisible())
                texts.append(item->property("text").toString());
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window->contentItem());
        return texts;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    MessageCatcher messages;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
};

} // namespace

TEST_F(AssistantScreensTest, ChatStreamsAnAnswerAtBothWidths)
{
    // Slow enough to see the answer while it streams.
    service.assistant("POST", u"answer"_s, {{u"pieceMs"_s, 150}, {u"text"_s, u"<b>پاسخ</b> اول دوم سوم"_s}});
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        window->resize(width, 800);
        ASSERT_TRUE(waitUntil([&] { return window->width() == width; }));
        router->go(u"/home"_s);
        // The chat of the last round is gone with its page: this one starts afresh.
        ASSERT_TRUE(waitUntil([&] { return !env->container.exists(assistantServiceProvider); }));
        router->push(u"/chatWebRoute"_s);

        // The bot's greeting with the user's first name, then its suggestions.
        QQuickItem *greeting = find(u"assistantGreeting"_s);
        ASSERT_NE(greeting, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            return greeting->property("text").toString()
                   == u"سلام کاربر، چطور می‌توانم کمکتان کنم؟"_s;
        }));
        ASSERT_NE(find(u"assistantSuggestions"_s), nullptr);

        QQuickItem *field = find(u"messageField"_s);
        QQuickItem *send = find(u"sendButton"_s);
        ASSERT_TRUE(field && send);
        EXPECT_FALSE(send->isEnabled());
        field->setProperty("text", u"  سلام  "_s);
        ASSERT_TRUE(send->isEnabled());
        ASSERT_TRUE(QMetaObject::invokeMethod(send, "clicked"));
        EXPECT_EQ(field->property("text").toString(), QString());

        // The answer streams with its cursor, as plain text, then ends as the server's text.
        ASSERT_TRUE(waitUntil([&] {
            const QStringList texts = messageTexts();
            return texts.size() == 2 && texts.at(1).endsWith(u" _"_s) && texts.at(1).size() > 2;
        }));
        EXPECT_EQ(messageTexts().first(), u"سلام"_s);
        ASSERT_TRUE(waitUntil([&] { return messageTexts().value(1) == u"<b>پاسخ</b> اول دوم سوم"_s; }));
        EXPECT_EQ(findVisible(window->contentItem(), u"assistantSuggestion"_s), nullptr);
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST(AssistantComposerTest, SendRuleTable)
{
    struct Case
    {
        QString text;
        bool uploading;
        bool sends;
    };
    const QList<Case> cases{
        {u"word"_s, false, true},    {u"  word \n"_s, false, true}, {u""_s, false, false},
        {u" \n\t "_s, false, false}, {u"word"_s, true, false},      {u" "_s, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AssistantChatModel::canSend(c.text, c.uploading), c.sends) << c.text.toStdString() << c.uploading;

    EXPECT_EQ(AssistantChatModel::greetingFor(u"{{x}} و {{x}}"_s, u"علی"_s), u"علی و علی"_s);
    EXPECT_EQ(AssistantChatModel::greetingFor(u"{{x}}!"_s, {}), u"!"_s);
}
