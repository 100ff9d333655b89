/*
 * Exercises the support-ticket page through the real main window against the local exam service.
 * Each case signs in as the demo examinee or a staff identifier, loads the window at a chosen
 * size, routes to the ticket page and waits for it to show. The tests then drive the page by
 * invoking clicked, setting the field's text or sending mouse and key events. They check the
 * bubbles shown, the requests the service logged, the layout and the warnings caught. Because open
 * tears down the previous window and container first, one test can loop over widths and users.
 */
#include "Application.h"
#include "ExamService.h"
#include "LayoutCheck.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "features/ticket/TicketProviders.h"
#include "features/ticket/domain/TicketProvider.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The main window on a signed-in user of the local exam service, on the
// support-ticket page.
class TicketScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion here ends the test before any window is loaded against a service that did
        // not start.
        ASSERT_TRUE(service.isReady());
        // A later run: the model files were downloaded before.
        QSettings().setValue(FirstRunPreference::key, true);
        Translator::instance().initialise();
    }

    void TearDown() override
    {
        // The engine goes first, then the current container is cleared, so no part of the window
        // is left reading from a container after it is destroyed.
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
        env.reset();
    }

    void open(const QString &identifier, int width, int height)
    {
        // Makes open repeatable: a loop that opens again replaces the previous engine and
        // container instead of stacking a second window.
        TearDown();
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        // The narrow exam shell runs no proctoring session here.
        env->container.overrideWith(examShellSessionProvider, new ExamShellSession({}));
        ASSERT_TRUE(storeSignIn(service, *env->tokens, identifier));
        engine = std::make_unique<QQmlApplicationEngine>();
        window = loadMainWindow(*engine, QSize(width, height));
        ASSERT_NE(window, nullptr);
        // Routes only after the window has loaded. The page name is waited for because routing and
        // the page's first loads finish on later event-loop passes.
        env->container.read(routerProvider)->go(u"/home/ticketRoute"_s);
        ASSERT_TRUE(waitUntil([&] { return item(u"ticketPage"_s) != nullptr; }));
    }

    // Gives the first shown item with that object name; value(0) returns null when none is shown.
    QQuickItem *item(const QString &name) const { return shownItems(window->contentItem(), name).value(0); }

    QStringList bubbleTexts() const
    {
        QStringList texts;
        for (QQuickItem *text : shownItems(window->contentItem(), u"bubbleText"_s))
            texts.append(text->property("text").toString());
        return texts;
    }

    // Gives the bubble, the parent of the label whose text matches exactly, or null when no shown
    // label has that text.
    QQuickItem *bubbleWithText(const QString &text) const
    {
        for (QQuickItem *label : shownItems(window->contentItem(), u"bubbleText"_s))
            if (label->property("text").toString() == text)
                return label->parentItem();
        return nullptr;
    }

    void click(const QString &name)
    {
        QQuickItem *found = nullptr;
        // found is filled inside the wait, so the item clicked is the one seen when the wait
        // succeeded.
        ASSERT_TRUE(waitUntil([&] { return (found = item(name)) != nullptr; })) << name.toStdString();
        QMetaObject::invokeMethod(found, "clicked");
    }

    // Types the text into the message field and presses send.
    void sendMessage(const QString &text)
    {
        QQuickItem *field = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (field = item(u"ticketMessageField"_s)) != nullptr; }));
        field->setProperty("text", text);
        click(u"ticketSendButton"_s);
    }

    QString fieldText() const
    {
        QQuickItem *field = item(u"ticketMessageField"_s);
        return field ? field->property("text").toString() : u"<none>"_s;
    }

    int requestsTo(const QString &method, const QString &path) const
    {
        // Counts only entries whose method and path both match exactly; each comparison adds 1
        // when true and 0 otherwise.
        int count = 0;
        for (const QJsonValue entry : service.requestsTo(path))
            count += entry[u"method"_s] == method && entry[u"path"_s] == path;
        return count;
    }

    exam::testing::MessageCatcher messages;
    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};

} // namespace

TEST_F(TicketScreensTest, AnExamineeSeesOnlyTheirTicketsAndOpensNewOnesAtBothWidths)
{
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        // Clearing the log before each width lets the request counts below see only that width's
        // requests.
        service.clearLog();
        open(ExamService::demoIdentifier, width, 800);
        ASSERT_TRUE(waitUntil([&] { return bubbleTexts().contains(u"دوربین شناخته نمی‌شود"_s); }));
        EXPECT_TRUE(bubbleTexts().contains(u"برنامه را یک بار ببندید و دوباره باز کنید."_s));
        EXPECT_EQ(item(u"ticketUsersCard"_s), nullptr);
        EXPECT_EQ(item(u"ticketEmptyIcon"_s), nullptr);
        EXPECT_EQ(item(u"ticketReplyTo"_s), nullptr);
        // The conversations are asked for (and refused) for every role; the
        // tickets come from "/tickets" without a user.
        ASSERT_TRUE(waitUntil([&] { return requestsTo(u"GET"_s, u"/tickets/admin/conversation"_s) == 1; }));
        for (const QJsonValue entry : service.requestsTo(u"/tickets"_s))
            EXPECT_EQ(entry[u"rawQuery"_s].toString(), QString());

        // A server text is shown as it is, never as markup; a bubble keeps
        // to 30 % of the window.
        const QString subject =
            u"<b>سؤال</b> %1 با متنی بلند که در یک سطر جا نمی‌شود و باید شکسته شود"_s
                .arg(width);
        // The subject holds markup and the width, so each width sends a distinct text that must
        // show as plain text and wrap.
        sendMessage(subject);
        ASSERT_TRUE(waitUntil([&] { return bubbleTexts().contains(subject); }));
        EXPECT_TRUE(waitUntil([&] { return fieldText().isEmpty(); }));
        QQuickItem *bubble = bubbleWithText(subject);
        ASSERT_NE(bubble, nullptr);
        // Half a pixel allows for rounding: at 600 wide a bubble may be at most 180.5 px.
        EXPECT_LE(bubble->width(), width * 0.3 + 0.5);
        for (QQuickItem *label : shownItems(window->contentItem(), u"bubbleText"_s))
            EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText));
        // Tickets are created in group 2, so the one new ticket is posted to "/tickets/2".
        EXPECT_EQ(requestsTo(u"POST"_s, u"/tickets/2"_s), 1);
        EXPECT_EQ(messages.warnings(), QStringList());
    }
}

TEST_F(TicketScreensTest, AnAdministratorPicksAUserAndAnswersTheChosenTicketAtBothWidths)
{
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        open(u"3234567890"_s, width, 800);
        ASSERT_TRUE(waitUntil([&] { return item(u"ticketUser1"_s) != nullptr; }));
        QQuickItem *users = item(u"ticketUsersCard"_s);
        ASSERT_NE(users, nullptr);
        // Checked at both widths, so the users' column keeps to 300 px even in the narrow window.
        EXPECT_LE(users->width(), 300);
        EXPECT_NE(item(u"ticketEmptyIcon"_s), nullptr);
        EXPECT_EQ(item(u"ticketChatPage"_s), nullptr);

        // Before any user is picked, the empty icon shows and there is no conversation. Picking
        // the first user opens their tickets.
        click(u"ticketUser0"_s);
        ASSERT_TRUE(
            waitUntil([&] { return bubbleTexts().contains(u"صفحهٔ آزمون باز نمی‌شود"_s); }));
        EXPECT_EQ(item(u"ticketEmptyIcon"_s), nullptr);
        EXPECT_TRUE(item(u"ticketUser0"_s)->property("highlighted").toBool());
        EXPECT_FALSE(item(u"ticketUser1"_s)->property("highlighted").toBool());

        // A tap on the older ticket makes it the one answered.
        QQuickItem *older = bubbleWithText(u"صفحهٔ آزمون باز نمی‌شود"_s);
        ASSERT_NE(older, nullptr);
        // A real mouse click at the bubble's centre in scene coordinates. The tap is what chooses
        // the ticket, so invoking a method would not test it.
        const QPointF centre = older->mapToScene(QPointF(older->width() / 2, older->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem *label = item(u"ticketReplyTo"_s);
            return label
                   && label->property("text").toString().contains(u"صفحهٔ آزمون باز نمی‌شود"_s);
        }));

        // Cleared after the conversation is loaded, so the counts below see only the answer's
        // request.
        service.clearLog();
        const QString answer = u"پاسخ در پهنای %1"_s.arg(width);
        sendMessage(answer);
        ASSERT_TRUE(waitUntil([&] { return bubbleTexts().contains(answer); }));
        EXPECT_TRUE(waitUntil([&] { return fieldText().isEmpty(); }));
        EXPECT_EQ(requestsTo(u"POST"_s, u"/tickets/1/answer"_s), 1);
        // The answer goes to the tapped older ticket, number 1, and not to ticket 2.
        EXPECT_EQ(requestsTo(u"POST"_s, u"/tickets/2/answer"_s), 0);
        EXPECT_EQ(messages.warnings(), QStringList());
    }
}

// An examinee's conversation and the staff's list of users take the page,
// and the field and buttons are drawn at their theme heights.
TEST_F(TicketScreensTest, TheConversationAndTheUsersFitTheWindowAtBothSizes)
{
    struct Case
    {
        QString identifier;
        QString shown; // waited for before measuring
        MainContent main;
    };
    const Case cases[] = {
        {ExamService::demoIdentifier, u"bubbleText"_s, {u"ticketMessages"_s, 0.5, 0.5}},
        // The users' column keeps to 300 px beside the conversation.
        {u"3234567890"_s, u"ticketUser1"_s, {u"ticketUsers"_s, 0.2, 0.5}},
    };
    for (const Case &c : cases) {
        for (const QSize size : layoutSizes) {
            SCOPED_TRACE(c.main.name.toStdString() + " " + std::to_string(size.width()));
            // Each size opens afresh, and the named item is waited for so that the layout is
            // measured only once the content is in.
            open(c.identifier, size.width(), size.height());
            ASSERT_TRUE(waitUntil([&] { return item(c.shown) != nullptr; }));
            ASSERT_TRUE(showAt(*window, size));
            EXPECT_TRUE(layoutFits(*window, c.main));
        }
    }
}

TEST_F(TicketScreensTest, StaffWithoutConversationsSeeTheEmptyListAndTheMessageIcon)
{
    // The conversations answer successfully with an empty list and a total of 0, so the staff view
    // has no users.
    service.addScenario({{u"path"_s, u"/tickets/admin/conversation"_s},
                         {u"method"_s, u"GET"_s},
                         {u"status"_s, 200},
                         {u"body"_s, QJsonObject{{u"total"_s, 0}, {u"data"_s, QJsonArray{}}}}});
    open(u"3234567890"_s, 1280, 800);
    ASSERT_TRUE(waitUntil([&] { return requestsTo(u"GET"_s, u"/tickets/admin/conversation"_s) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return item(u"ticketEmptyIcon"_s) != nullptr; }));
    EXPECT_NE(item(u"ticketUsersCard"_s), nullptr);
    EXPECT_EQ(item(u"ticketUser0"_s), nullptr);
    EXPECT_EQ(item(u"ticketChatPage"_s), nullptr);
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(TicketScreensTest, AFailedSendKeepsTheTextAndSaysWhy)
{
    open(ExamService::demoIdentifier, 1280, 800);
    ASSERT_TRUE(waitUntil([&] { return bubbleTexts().contains(u"دوربین شناخته نمی‌شود"_s); }));
    // Both first answers are in: the refused conversations and the tickets.
    TicketProvider *tickets = env->container.read(ticketProvider);
    // Waits until both first loads have changed the state. Otherwise their late answers could set
    // changed before the send fails.
    ASSERT_TRUE(waitUntil([&] { return tickets->state().message.has_value() && tickets->state().tickets; }));
    const qsizetype before = bubbleTexts().size();
    service.addScenario({{u"path"_s, u"/tickets/2"_s},
                         {u"method"_s, u"POST"_s},
                         {u"status"_s, 500},
                         {u"body"_s, QJsonObject{{u"message"_s, u"down"_s}}},
                         {u"times"_s, 1}});
    bool changed = false;
    QObject::connect(tickets, &Notifier::stateChanged, [&changed] { changed = true; });
    sendMessage(u"نمی‌رسد"_s);
    // changed is set by the first state published after the send, which is the failed create.
    ASSERT_TRUE(waitUntil([&] { return changed; }));
    EXPECT_EQ(tickets->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(requestsTo(u"POST"_s, u"/tickets/2"_s), 1);
    // The typed text stays in the field and no bubble is added, so the user can send it again.
    EXPECT_EQ(fieldText(), u"نمی‌رسد"_s);
    EXPECT_EQ(bubbleTexts().size(), before);
    // Said in the snack bar, and logged once.
    QQuickItem *said = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (said = item(u"ticketSendFailureMessage"_s)) != nullptr; }));
    // The message shown is the translated status text for the 500 the service returned.
    EXPECT_EQ(said->property("text").toString(), Translator::instance().t(u"errors.status"_s, {{u"status"_s, 500}}));
    EXPECT_EQ(item(u"ticketSendFailureTitle"_s)->property("text").toString(),
              Translator::instance().t(u"tickets.sendFailed"_s));
    EXPECT_EQ(messages.warnings().size(), 1) << messages.warnings().join(u"\n"_s).toStdString();
}

namespace {

// Presses Tab until the focused item passes `wanted`; false when a whole
// round of the window's chain passed without it. `visited` collects the
// names of the items the focus went through.
bool tabTo(QQuickWindow *window, const std::function<bool(QQuickItem *)> &wanted, QStringList *visited = nullptr)
{
    // Gives up after 40 Tab presses. The focused item is checked before each press, so an item
    // that already has focus needs none.
    for (int presses = 0; presses < 40; ++presses) {
        QQuickItem *focused = window->activeFocusItem();
        if (focused && wanted(focused))
            return true;
        // Only items passed on the way are recorded; the wanted item itself is not.
        if (focused && visited)
            visited->append(focused->objectName());
        QTest::keyClick(window, Qt::Key_Tab);
    }
    return false;
}

bool tabTo(QQuickWindow *window, const QString &name, QStringList *visited = nullptr)
{
    // Matches by object name, so the first item with that name to get focus ends the search.
    return tabTo(
        window, [&](QQuickItem *item) { return item->objectName() == name; }, visited);
}

bool focusRingShown(QQuickWindow *window)
{
    QQuickItem *focused = window->activeFocusItem();
    // The ring counts only when it is a shown child of the focused item itself.
    return focused && !shownItems(focused, u"focusRing"_s).isEmpty();
}

} // namespace

// With the keyboard alone: Tab reaches the message field and then the send
// button, each with its focus ring, and Enter in the field sends; staff
// reach a user's card with Tab and open it with Enter first.
TEST_F(TicketScreensTest, TicketsAreSentWithTheKeyboardAloneAtBothWidths)
{
    struct Case
    {
        QString identifier;
        QString sentTo; // a pattern of the one request's path
    };
    const Case cases[] = {{ExamService::demoIdentifier, u"^/tickets/2$"_s},
                          {u"3234567890"_s, u"^/tickets/1/answer$"_s}};
    for (const Case &c : cases) {
        for (const int width : {1280, 600}) {
            SCOPED_TRACE(c.identifier.toStdString() + " at " + std::to_string(width));
            open(c.identifier, width, 800);
            window->requestActivate();
            // Key events move focus only in the active window, so the test stops if it never
            // becomes active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            if (c.identifier != ExamService::demoIdentifier) {
                ASSERT_TRUE(waitUntil([&] { return item(u"ticketUser0"_s) != nullptr; }));
                ASSERT_TRUE(tabTo(window, u"ticketUser0"_s));
                EXPECT_TRUE(focusRingShown(window));
                QTest::keyClick(window, Qt::Key_Return);
                ASSERT_TRUE(waitUntil([&] { return item(u"ticketChatPage"_s) != nullptr; }));
            }
            ASSERT_TRUE(waitUntil([&] { return !bubbleTexts().isEmpty(); }));

            // Staff choose the ticket they answer: Tab reaches each ticket,
            // Enter chooses it. For an examinee the tickets are no stops.
            const QString older = u"صفحهٔ آزمون باز نمی‌شود"_s;
            if (c.identifier != ExamService::demoIdentifier) {
                // Every ticket's chooser has the same name, so the one wanted is told apart by its
                // parent, the older ticket's bubble.
                ASSERT_TRUE(tabTo(window, [&](QQuickItem *focused) {
                    return focused->objectName() == u"ticketChooser"_s
                           && bubbleWithText(older) == focused->parentItem();
                }));
                EXPECT_TRUE(focusRingShown(window));
                QTest::keyClick(window, Qt::Key_Return);
                ASSERT_TRUE(waitUntil([&] {
                    QQuickItem *label = item(u"ticketReplyTo"_s);
                    return label && label->property("text").toString().contains(older);
                }));
            }
            QStringList visited;
            ASSERT_TRUE(tabTo(window, u"ticketMessageField"_s, &visited));
            // For an examinee the tickets must not be Tab stops, so no chooser may appear on the
            // way to the field.
            if (c.identifier == ExamService::demoIdentifier)
                EXPECT_FALSE(visited.contains(u"ticketChooser"_s)) << visited.join(u',').toStdString();
            QTest::keyClick(window, Qt::Key_Tab);
            EXPECT_EQ(window->activeFocusItem()->objectName(), u"ticketSendButton"_s);
            EXPECT_TRUE(focusRingShown(window));
            // Shift+Tab from the send button must come back to the field, which is where the text
            // is typed next.
            QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(window->activeFocusItem()->objectName(), u"ticketMessageField"_s);

            service.clearLog();
            const QString text = u"keyboard %1"_s.arg(width);
            for (const QChar c : text)
                QTest::keyClick(window, c.toLatin1());
            ASSERT_EQ(fieldText(), text);
            // Return in the field sends on its own, without the send button.
            QTest::keyClick(window, Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return bubbleTexts().contains(text); }));
            EXPECT_TRUE(waitUntil([&] { return fieldText().isEmpty(); }));
            QStringList posts;
            // Every POST logged since clearing is collected, so a stray second request would also
            // be caught.
            for (const QJsonValue entry : service.requestsTo(u"/"_s))
                if (entry[u"method"_s] == u"POST"_s)
                    posts.append(entry[u"path"_s].toString());
            ASSERT_EQ(posts.size(), 1);
            // The examinee creates a ticket in group 2, while staff answer the chosen ticket 1.
            EXPECT_TRUE(QRegularExpression(c.sentTo).match(posts.first()).hasMatch()) << posts.first().toStdString();
            EXPECT_EQ(messages.warnings(), QStringList());
        }
    }
}
