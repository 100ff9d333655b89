#include "Application.h"
#include "LayoutCheck.h"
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
#include <QImage>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>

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

    // A streaming answer's cursor: it fades in from nothing to full, and is
    // drawn inside its bubble on the text's last line.
    void checkStreamCursor(QQuickItem *cursor)
    {
        auto *fade = cursor->findChild<QObject *>(u"streamCursorFade"_s);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->property("from").toDouble(), 0);
        EXPECT_EQ(fade->property("to").toDouble(), 1);
        EXPECT_TRUE(waitUntil([&] { return cursor->opacity() == 1; }));
        QQuickItem *bubble = cursor->parentItem();
        QQuickItem *text = findVisible(bubble, u"messageText"_s);
        ASSERT_NE(text, nullptr);
        const QRectF drawn = cursor->mapRectToScene(cursor->boundingRect());
        const QRectF inside = bubble->mapRectToScene(bubble->boundingRect());
        EXPECT_TRUE(inside.contains(drawn))
            << "cursor " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " bubble "
            << inside.x() << "," << inside.y() << " " << inside.width() << "x" << inside.height();
        // On the text's last line.
        QRectF end;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, end),
                                  Q_ARG(int, text->property("length").toInt()));
        const QRectF line = text->mapRectToScene(end);
        EXPECT_GE(drawn.center().y(), line.top());
        EXPECT_LE(drawn.center().y(), line.bottom());
    }

    // Only the assistant's finished answer is framed: a border of the
    // theme's accents 2 px round its card and a fainter glow 4 px beyond,
    // their colours running; the user's message has neither.
    void checkAnswerGlow()
    {
        ASSERT_TRUE(waitUntil([&] { return !shownItems(window->contentItem(), u"answerBorder"_s).isEmpty(); }));
        const QList<QQuickItem *> borders = shownItems(window->contentItem(), u"answerBorder"_s);
        const QList<QQuickItem *> glows = shownItems(window->contentItem(), u"answerGlow"_s);
        ASSERT_EQ(borders.size(), 1);
        ASSERT_EQ(glows.size(), 1);
        QQuickItem *text = findVisible(borders.first()->parentItem(), u"messageText"_s);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->property("text").toString(), u"<b>پاسخ</b> اول دوم سوم"_s);
        QQuickItem *card = text->parentItem();
        const QRectF cardRect = card->mapRectToScene(card->boundingRect());
        EXPECT_EQ(borders.first()->mapRectToScene(borders.first()->boundingRect()), cardRect.adjusted(-2, -2, 2, 2));
        EXPECT_EQ(glows.first()->mapRectToScene(glows.first()->boundingRect()), cardRect.adjusted(-6, -6, 6, 6));
        EXPECT_LT(glows.first()->opacity(), 1);
        for (QQuickItem *frame : {borders.first(), glows.first()}) {
            auto *run = frame->findChild<QObject *>(u"glowRun"_s);
            ASSERT_NE(run, nullptr);
            EXPECT_TRUE(run->property("running").toBool());
            EXPECT_EQ(run->property("loops").toInt(), -1); // Animation.Infinite
        }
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
    for (const QSize size : layoutSizes) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(showAt(*window, size));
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
        QQuickItem *cursor = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            const QStringList texts = messageTexts();
            cursor = findVisible(window->contentItem(), u"streamCursor"_s);
            return texts.size() == 2 && cursor && !texts.at(1).isEmpty() && texts.at(1) != u"Thinking..."_s;
        }));
        EXPECT_EQ(cursor->property("text").toString(), u" _"_s);
        checkStreamCursor(cursor);
        EXPECT_EQ(messageTexts().first(), u"سلام"_s);
        ASSERT_TRUE(waitUntil([&] { return messageTexts().value(1) == u"<b>پاسخ</b> اول دوم سوم"_s; }));
        EXPECT_EQ(findVisible(window->contentItem(), u"assistantSuggestion"_s), nullptr);
        // Once complete, the answer is drawn without its cursor, in its frame.
        EXPECT_TRUE(waitUntil([&] { return findVisible(window->contentItem(), u"streamCursor"_s) == nullptr; }));
        checkAnswerGlow();
        // The conversation takes the page above the composer.
        ASSERT_TRUE(showAt(*window, size));
        EXPECT_TRUE(layoutFits(*window, {u"assistantMessages"_s, 0.9, 0.6}));
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

// A tapped suggestion card is sent as the user's message, as the composer
// sends one; tapped while the connection is being made again, it goes out
// once it is back.
TEST_F(AssistantScreensTest, TappingASuggestionSendsIt)
{
    // Past the launcher, whose own step, once decided, would replace the
    // pages and the chat with them.
    router->go(u"/home"_s);
    ASSERT_TRUE(waitUntil([&] { return router->location().startsWith(u"/home"_s); }));
    openChat();
    QQuickItem *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = findVisible(window->contentItem(), u"assistantSuggestionCard1"_s);
        return card && card->opacity() == 1;
    }));
    const QString title = card->property("modelData").toString();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(card->isEnabled());

    service.assistant("POST", u"drop"_s);
    const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);

    const auto sent = [&] {
        QStringList contents;
        for (const QJsonValue entry : service.assistant("GET", u"socket-log"_s).toArray())
            if (entry[u"event"_s].toString() == u"send_message"_s)
                contents.append(entry[u"args"_s][0][u"content"_s].toString());
        return contents;
    };
    // Shown at once; sent once the connection is back (its retry waits on
    // the virtual clock).
    ASSERT_TRUE(waitUntil([&] { return messageTexts().value(0) == title; })) << messageTexts().join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([&] {
        env->clock->advance(250);
        return !sent().isEmpty();
    }));
    EXPECT_EQ(sent(), QStringList{title});
    EXPECT_TRUE(waitUntil([&] { return findVisible(window->contentItem(), u"assistantSuggestion"_s) == nullptr; }));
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

// How much of a loading picture has come, as the card writes it in the
// Persian interface.
TEST(AssistantComposerTest, PercentTable)
{
    ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    const QList<std::pair<double, QString>> cases{
        {0, u"۰٪"_s}, {0.25, u"۲۵٪"_s}, {0.999, u"۱۰۰٪"_s}, {1, u"۱۰۰٪"_s}, {-1, u"۰٪"_s}, {2, u"۱۰۰٪"_s},
    };
    for (const auto &[progress, text] : cases)
        EXPECT_EQ(AssistantChatModel::percentText(progress), text) << progress;
    ASSERT_TRUE(Translator::instance().setLocale(u"en_US"_s));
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

// The composer lies along the bottom of the chat, over the end of the
// conversation: the list runs on under it and keeps its last message above
// it, and what scrolls under it shows blurred through its translucent
// colour. When shown it grows into place.
TEST_F(AssistantScreensTest, ComposerLiesOverTheEndOfTheConversationAndBlursIt)
{
    openChat();
    QQuickItem *background = find(u"composerBackground"_s);
    QQuickItem *list = find(u"assistantMessages"_s);
    ASSERT_TRUE(background && list);
    QQuickItem *composer = background->parentItem();
    ASSERT_TRUE(showAt(*window, layoutSizes[0]));
    const QRectF strip = composer->mapRectToScene(composer->boundingRect());
    EXPECT_EQ(strip.left(), 0);
    EXPECT_EQ(strip.width(), window->width());
    EXPECT_EQ(strip.bottom(), window->height());
    EXPECT_GT(list->mapRectToScene(list->boundingRect()).bottom(), strip.top() + strip.height() / 2);
    EXPECT_EQ(list->property("bottomMargin").toDouble(), composer->height());
    EXPECT_EQ(background->mapRectToScene(background->boundingRect()), strip);
    EXPECT_NEAR(background->property("color").value<QColor>().alphaF(), 150.0 / 255, 0.01);

    // The blur: the list under the strip, drawn small and stretched back.
    auto *blur = composer->findChild<QQuickItem *>(u"composerBlur"_s);
    ASSERT_NE(blur, nullptr);
    // Drawn where there is a graphics API (the software back end keeps
    // the colour alone, checked below).
    EXPECT_EQ(blur->isVisible(), window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software);
    EXPECT_EQ(blur->mapRectToScene(blur->boundingRect()), strip);
    EXPECT_LT(blur->z(), background->z() + 1);
    auto *sharp = blur->property("sourceItem").value<QQuickItem *>();
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->property("sourceItem").value<QQuickItem *>(), list);
    EXPECT_EQ(list->mapRectToScene(sharp->property("sourceRect").toRectF()), strip);
    const QSize texture = blur->property("textureSize").toSize();
    EXPECT_GT(texture.width(), 0);
    EXPECT_LE(texture.width(), strip.width() / 8);
    EXPECT_LE(texture.height(), strip.height() / 8);

    // Grown into place: the attachment button from 80 %, the field from
    // nothing, both faded in.
    auto *appear = composer->findChild<QObject *>(u"composerAppear"_s);
    ASSERT_NE(appear, nullptr);
    QQuickItem *attach = find(u"attachButton"_s);
    QQuickItem *fieldBox = find(u"messageFieldBox"_s);
    ASSERT_TRUE(attach && fieldBox);
    QMap<QQuickItem *, QMap<QString, double>> starts;
    for (QObject *step : appear->children())
        starts[step->property("target").value<QQuickItem *>()][step->property("property").toString()] =
            step->property("from").toDouble();
    EXPECT_EQ(starts.value(attach), (QMap<QString, double>{{u"scale"_s, 0.8}, {u"opacity"_s, 0}}));
    EXPECT_EQ(starts.value(fieldBox), (QMap<QString, double>{{u"scale"_s, 0}, {u"opacity"_s, 0}}));
    ASSERT_TRUE(waitUntil([&] { return !appear->property("running").toBool(); }));
    for (QQuickItem *item : {attach, fieldBox}) {
        EXPECT_EQ(item->scale(), 1);
        EXPECT_EQ(item->opacity(), 1);
    }

    // Messages enough to fill the page: the last one ends above the strip.
    auto *chat = qobject_cast<AssistantService *>(env->container.read(assistantServiceProvider));
    for (int i = 0; i < 20; ++i)
        chat->messages()->append(
            ChatMessage{u"m%1"_s.arg(i), ChatMessage::userAuthor, ChatMessage::textKind, u"پیام %1"_s.arg(i)});
    QQuickItem *last = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QQuickItem *text : shownItems(window->contentItem(), u"messageText"_s))
            if (text->property("text").toString() == u"پیام 19"_s)
                last = text->parentItem();
        return last && !list->property("moving").toBool()
               && last->mapRectToScene(last->boundingRect()).bottom() <= strip.top();
    })) << (last ? last->mapRectToScene(last->boundingRect()).bottom() : -1)
        << " above " << strip.top() << " contentY " << list->property("contentY").toDouble() << " of "
        << list->property("contentHeight").toDouble();
    EXPECT_GT(list->property("contentHeight").toDouble(), list->height() - composer->height());
}

// The send arrow slides in from 10 pixels left of its place when the
// composer shows. Disabled (nothing typed), the button stays plain to see:
// its arrow stands out from its disc, which stands out from the strip.
TEST_F(AssistantScreensTest, SendArrowSlidesInAndADisabledSendStaysVisible)
{
    openChat();
    QQuickItem *send = find(u"sendButton"_s);
    ASSERT_NE(send, nullptr);
    auto *slide = send->findChild<QObject *>(u"sendIconSlide"_s);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->property("from").toDouble(), -10);
    EXPECT_EQ(slide->property("to").toDouble(), 0);
    EXPECT_EQ(slide->property("duration").toInt(), 100);
    ASSERT_TRUE(waitUntil([&] { return !slide->property("running").toBool(); }));
    auto *arrow = send->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(arrow, nullptr);
    // At rest the arrow is drawn in the middle of its button.
    const auto middleX = [](QQuickItem *item) { return item->mapToScene(item->boundingRect().center()).x(); };
    EXPECT_NEAR(middleX(arrow), middleX(send), 0.5);

    ASSERT_FALSE(send->isEnabled());
    ASSERT_TRUE(showAt(*window, window->size()));
    const QImage drawn = window->grabWindow();
    const qreal ratio = drawn.devicePixelRatio();
    const auto lightness = [&](QPointF at) { return drawn.pixelColor((at * ratio).toPoint()).lightness(); };
    const QRectF disc = send->mapRectToScene(send->boundingRect());
    const QRectF glyph = arrow->mapRectToScene(arrow->boundingRect());
    // The disc just inside its edge, and the strip just outside it.
    const int discLight = lightness(QPointF(disc.center().x(), glyph.bottom() + 2));
    const int stripLight = lightness(QPointF(disc.center().x(), disc.top() - 3));
    int arrowContrast = 0;
    for (qreal y = glyph.top(); y < glyph.bottom(); ++y)
        for (qreal x = glyph.left(); x < glyph.right(); ++x)
            arrowContrast = std::max(arrowContrast, std::abs(lightness(QPointF(x, y)) - discLight));
    EXPECT_GE(arrowContrast, 60) << "disc lightness " << discLight;
    EXPECT_GE(std::abs(discLight - stripLight), 12) << "disc " << discLight << " strip " << stripLight;
}

// Without a graphics API (the software scene back end draws no shader
// effects and skips what needs them) the composer keeps its translucent
// colour and a file card its fill: only the blur and the shadow go.
class AssistantSoftwareScreensTest : public AssistantScreensTest
{
protected:
    void SetUp() override
    {
        previousApi = QQuickWindow::graphicsApi();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        AssistantScreensTest::SetUp();
    }
    void TearDown() override
    {
        AssistantScreensTest::TearDown();
        QQuickWindow::setGraphicsApi(previousApi);
    }

    QSGRendererInterface::GraphicsApi previousApi = QSGRendererInterface::Unknown;
};

TEST_F(AssistantSoftwareScreensTest, TheComposerAndTheFileCardsAreDrawnPlain)
{
    openChat();
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    QQuickItem *background = find(u"composerBackground"_s);
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(shown(background));
    EXPECT_NEAR(background->property("color").value<QColor>().alphaF(), 150.0 / 255, 0.01);
    auto *blur = background->parentItem()->findChild<QQuickItem *>(u"composerBlur"_s);
    ASSERT_NE(blur, nullptr);
    EXPECT_FALSE(blur->isVisible());

    // A card whose picture the server has not: its fill shows round the
    // error mark.
    std::unique_ptr<QQuickItem> view = fileMessage({424242});
    ASSERT_NE(view, nullptr);
    QQuickItem *card = namedItems(view.get(), u"fileCard0"_s).value(0);
    ASSERT_NE(card, nullptr);
    QQuickItem *error = namedItems(card, u"fileCardError"_s).value(0);
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    QQuickItem *shadow = namedItems(card, u"fileCardShadow"_s).value(0);
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shown(shadow));
    EXPECT_FALSE(namedItems(shadow, u"shadowCaster"_s).value(0)->isVisible());
    ASSERT_TRUE(showAt(*window, window->size()));
    const QImage drawn = window->grabWindow();
    const QPointF inside = card->mapToScene(QPointF(card->width() / 2, 30)) * drawn.devicePixelRatio();
    EXPECT_EQ(drawn.pixelColor(inside.toPoint()).rgb(), shadow->property("color").value<QColor>().rgb());
}

// A picture on its way: a spinning indicator while the server has not said
// how large the picture is; once it has, a ring with the share received so
// far, drawn as it grows (AssistantComposerTest.PercentTable has the
// rounding). Each card is raised: its shadow lies under a copy of its
// 180-pixel shape.
TEST_F(AssistantScreensTest, FileCardsShowHowMuchOfTheirPictureHasComeAndCastAShadow)
{
    // Sends the head of a picture, then its body a quarter at a time as the
    // test asks: picture 1 says it is 1000 bytes long, picture 2 says
    // nothing.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> sizedReplies;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &sizedReplies] {
                const bool sized = socket->readAll().contains(" /1 ");
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                              + QByteArray(sized ? "Content-Length: 1000\r\n" : "") + "\r\n");
                if (sized)
                    sizedReplies.append(socket);
                else
                    socket->write(QByteArray(250, 'x'));
            });
        }
    });
    QSettings().setValue(AssistantChatModel::imageBaseKey, u"http://127.0.0.1:%1/"_s.arg(server.serverPort()));
    std::unique_ptr<QQuickItem> view = fileMessage({1, 2});
    QSettings().remove(AssistantChatModel::imageBaseKey);
    ASSERT_NE(view, nullptr);
    QQuickItem *sized = namedItems(view.get(), u"fileCard0"_s).value(0);
    QQuickItem *unsized = namedItems(view.get(), u"fileCard1"_s).value(0);
    ASSERT_TRUE(sized && unsized);

    const auto shownIn = [](QQuickItem *card, const QString &name) { return shown(namedItems(card, name).value(0)); };
    ASSERT_TRUE(waitUntil([&] { return shownIn(unsized, u"fileCardBusy"_s); }));
    EXPECT_FALSE(shownIn(unsized, u"fileCardProgress"_s));

    // Each quarter that arrives moves the percentage and the drawn ring on.
    ASSERT_TRUE(waitUntil([&] { return sizedReplies.size() == 1; }));
    QQuickItem *ring = namedItems(sized, u"fileCardProgress"_s).value(0);
    QQuickItem *percent = namedItems(sized, u"fileCardPercent"_s).value(0);
    ASSERT_TRUE(ring && percent);
    const auto ringArc = [&] {
        // How far round the ring its strong colour reaches: the arc starts
        // at the top and runs clockwise, so the right half fills first.
        const QImage drawn = window->grabWindow();
        const QPointF centre = ring->mapToScene(ring->boundingRect().center());
        const qreal radius = ring->width() / 2 - 4;
        int strong = 0;
        for (int degree = 0; degree < 360; degree += 10) {
            const qreal angle = qDegreesToRadians(degree - 90.0);
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
            const QColor colour = drawn.pixelColor((at * drawn.devicePixelRatio()).toPoint());
            strong += colour.lightness() < 150 ? 1 : 0;
        }
        return strong;
    };
    int lastArc = 0;
    const QList<std::pair<int, QString>> quarters{{250, u"۲۵٪"_s}, {500, u"۵۰٪"_s}, {750, u"۷۵٪"_s}};
    for (const auto &quarter : quarters) {
        const int bytes = quarter.first;
        const QString &text = quarter.second;
        SCOPED_TRACE(bytes);
        // Qt passes a reply's progress on only when 100 ms have gone by
        // since the request or the last report: bytes that come sooner are
        // counted in the next one. Each quarter comes later than that.
        QTest::qWait(150);
        sizedReplies.first()->write(QByteArray(250, 'x'));
        ASSERT_TRUE(waitUntil([&] { return percent->property("text").toString() == text; }))
            << percent->property("text").toString().toStdString();
        EXPECT_TRUE(shown(ring));
        EXPECT_TRUE(shown(percent));
        EXPECT_FALSE(shownIn(sized, u"fileCardBusy"_s));
        ASSERT_TRUE(showAt(*window, window->size()));
        const int arc = ringArc();
        EXPECT_NEAR(arc, 36.0 * bytes / 1000, 2);
        EXPECT_GT(arc, lastArc);
        lastArc = arc;
    }

    for (QQuickItem *card : {sized, unsized}) {
        QQuickItem *shadow = namedItems(card, u"fileCardShadow"_s).value(0);
        ASSERT_NE(shadow, nullptr);
        EXPECT_TRUE(shown(shadow));
        EXPECT_EQ(shadow->property("elevation").toInt(), 10);
        EXPECT_EQ(shadow->mapRectToScene(shadow->boundingRect()), card->mapRectToScene(card->boundingRect()));
        // The shadow itself needs a graphics API.
        EXPECT_EQ(namedItems(shadow, u"shadowCaster"_s).value(0)->isVisible(),
                  window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software);
    }
}
