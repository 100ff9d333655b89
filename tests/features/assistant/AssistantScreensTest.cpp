#include "Application.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "core/router/ScreenRegistry.h"
#include "features/assistant/AssistantProviders.h"
#include "features/assistant/domain/AssistantService.h"
#include "features/assistant/domain/ChatMessagesModel.h"
#include "features/assistant/screens/AssistantChatModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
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

// Types Latin text into the window's focused item, key by key.
void typeInto(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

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

    // The chat at the wide width, its bot ready to take a message.
    void openChat()
    {
        window->resize(1280, 800);
        ASSERT_TRUE(waitUntil([&] { return window->width() == 1280; }));
        router->push(u"/chatWebRoute"_s);
        QQuickItem *greeting = find(u"assistantGreeting"_s);
        ASSERT_NE(greeting, nullptr);
        ASSERT_TRUE(waitUntil([&] { return greeting->property("text").toString().startsWith(u"سلام"_s); }));
        ASSERT_TRUE(waitUntil([&] {
            auto *chat = qobject_cast<AssistantService *>(env->container.read(assistantServiceProvider));
            return chat && chat->hasBot();
        }));
    }

    // A file message view of `ids` in the window, with the chat model that
    // gives its pictures' addresses.
    std::unique_ptr<QQuickItem> fileMessage(const QVariantList &ids)
    {
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import Exam.Assistant\nFileMessageView { chat: AssistantChatModel {} }\n"),
                          ScreenRegistry::instance().urlFor(u"FileMessageView"_s).resolved(QUrl(u"Host.qml"_s)));
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.create()));
        EXPECT_NE(view, nullptr) << component.errorString().toStdString();
        if (view) {
            view->setProperty("ids", ids);
            view->setParentItem(window->contentItem());
            view->setZ(1000);
        }
        return view;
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

// The composer's keys: Shift+Enter sends the text trimmed and empties the
// field; Enter, the keypad's Enter and a held key's repeats break the line;
// blank text is not sent and stays.
TEST_F(AssistantScreensTest, ComposerSendsOnShiftEnterAndBreaksTheLineOnEnter)
{
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    openChat();
    auto *chat = qobject_cast<AssistantService *>(env->container.read(assistantServiceProvider));
    ASSERT_NE(chat, nullptr);
    QQuickItem *field = find(u"messageField"_s);
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    const auto text = [&] { return field->property("text").toString(); };
    const auto sent = [&] { return chat->messages()->rowCount(); };
    const auto lineBreaks = [&] {
        QString typed = text();
        typed.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');
        return typed.count(u'\n');
    };

    typeInto(window, u"   "_s);
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sent(), 0);
    EXPECT_EQ(text(), u"   "_s);
    ASSERT_TRUE(QMetaObject::invokeMethod(field, "clear"));

    typeInto(window, u"  first"_s);
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, u"\r"_s, true);
    QGuiApplication::sendEvent(window, &repeatPress);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier, u"\r"_s, true);
    QGuiApplication::sendEvent(window, &repeatRelease);
    EXPECT_EQ(sent(), 0);
    EXPECT_EQ(lineBreaks(), 3) << text().toStdString();

    typeInto(window, u"second  "_s);
    const QString typed = text();
    ASSERT_TRUE(typed.startsWith(u"  first"_s) && typed.endsWith(u"second  "_s)) << typed.toStdString();
    QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(text(), QString());
    ASSERT_TRUE(waitUntil([&] { return !messageTexts().isEmpty(); }));
    EXPECT_EQ(messageTexts().first(), typed.trimmed());
    EXPECT_EQ(lineBreaks(), 0);
    EXPECT_EQ(messages.warnings(), QStringList());
}

// A file message: the placeholder without files; otherwise a 200-pixel box
// whose first card lies 20 pixels down, the next ones 200 pixels apart
// below it; each page swiped up brings the next card to 20 pixels under
// the one before, and every card passed shrinks by 5 % a page.
TEST_F(AssistantScreensTest, FileMessageStacksItsCardsAndSwipesThroughThem)
{
    std::unique_ptr<QQuickItem> empty = fileMessage({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), QSizeF(180, 180));
    EXPECT_NE(findVisible(empty.get(), u"emptyFileMessage"_s), nullptr);
    EXPECT_TRUE(namedItems(empty.get(), u"fileCard0"_s).isEmpty());

    std::unique_ptr<QQuickItem> view = fileMessage({900, 424242, 900});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSizeF(200, 200));
    EXPECT_EQ(findVisible(view.get(), u"emptyFileMessage"_s), nullptr);
    QList<QQuickItem *> cards;
    for (int k = 0; k < 3; ++k) {
        const QList<QQuickItem *> named = namedItems(view.get(), u"fileCard%1"_s.arg(k));
        ASSERT_EQ(named.size(), 1) << k;
        cards.append(named.first());
    }
    QQuickItem *pager = findVisible(view.get(), u"filePager"_s);
    ASSERT_NE(pager, nullptr);

    const struct
    {
        double page;
        double tops[3];
        double scales[3];
    } positions[] = {
        {0, {20, 220, 420}, {1, 1, 1}},
        {1, {20, 40, 240}, {0.95, 1, 1}},
        {2, {20, 40, 60}, {0.90, 0.95, 1}},
        {0.5, {20, 130, 330}, {0.975, 1, 1}},
    };
    for (const auto &at : positions) {
        SCOPED_TRACE(at.page);
        pager->setProperty("contentY", at.page * pager->height());
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(cards[k]->y(), at.tops[k]) << k;
            EXPECT_NEAR(cards[k]->scale(), at.scales[k], 1e-9) << k;
            EXPECT_EQ(cards[k]->width(), 180);
        }
    }

    // A picture the server has shows; one it has not leaves its card's error
    // mark, and the others are not affected.
    const auto pictureOf = [&](int k) { return namedItems(cards[k], u"fileCardPicture"_s).value(0); };
    ASSERT_TRUE(pictureOf(0) && pictureOf(1) && pictureOf(2));
    EXPECT_TRUE(pictureOf(0)->property("source").toUrl().toString().endsWith(u"/storage/download/900"_s));
    ASSERT_TRUE(waitUntil([&] {
        return pictureOf(0)->property("status").toInt() == 1 && pictureOf(1)->property("status").toInt() == 3
               && pictureOf(2)->property("status").toInt() == 1;
    }));
    EXPECT_FALSE(namedItems(cards[0], u"fileCardError"_s).value(0)->isVisible());
    EXPECT_TRUE(namedItems(cards[1], u"fileCardError"_s).value(0)->isVisible());
    EXPECT_FALSE(namedItems(cards[2], u"fileCardError"_s).value(0)->isVisible());
}
