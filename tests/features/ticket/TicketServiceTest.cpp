/*
 * Runs the ticket feature end to end against a local ExamService. Each Session signs one
 * identifier in by storing an access token issued for it, then holds the ticket board and ticket
 * provider the way a ticket screen does. Tests act through the board or the provider and wait for
 * the provider's next published state. Then they check the provider state, the board's rows and
 * the request log the service keeps. Call clearLog() before the calls whose requests are counted,
 * because onlyRequest and ticketRequests see everything logged since the last clear.
 */
#include "ExamService.h"
#include "TestContainer.h"

#include "features/ticket/TicketProviders.h"
#include "features/ticket/domain/TicketBoard.h"
#include "features/ticket/domain/TicketProvider.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

const QString examinee = ExamService::demoIdentifier; // profile 101
const QString administrator = u"3234567890"_s;        // profile 103

// One signed-in user of the local exam service with the ticket screens'
// objects, as a ticket screen holds them.
struct Session
{
    // Each Session gets its own TestContainer over the shared service, so two sessions signed in
    // as different users can run side by side in one test against the same server data.
    Session(ExamService &service, const QString &identifier)
        : env(std::make_unique<TestContainer>(service))
    {
        // The token is written before the board provider is first watched, so it is already in the
        // store when the board starts loading its user.
        env->tokens->write(TokenStore::accessTokenKey,
                           service.issueTokens(identifier).value(u"accessToken"_s).toString(), {});
        // The subscription member keeps the watched board alive for the Session's lifetime; the
        // raw board pointer taken from it is only valid while the subscription lives.
        subscription = env->container.watch(ticketBoardProvider);
        board = subscription.get<TicketBoard>();
        tickets = env->container.read(ticketProvider);
        // loaded is false if the board never reports a user within waitUntil's limit; every test
        // asserts it before acting.
        loaded = waitUntil([this] { return board->hasUser(); });
    }

    // Waits for the next state the tickets publish after `action`.
    template<typename Action>
    bool after(Action action)
    {
        // The flag records any stateChanged emission, not a particular state, so the first state
        // published after the action ends the wait even if it is an intermediate one.
        bool changed = false;
        // The connection is made before the action runs, so a state published synchronously inside
        // action() is still caught.
        const auto connection = QObject::connect(tickets, &Notifier::stateChanged, [&changed] { changed = true; });
        action();
        const bool ok = waitUntil([&changed] { return changed; });
        // The lambda captures the local flag by reference, so it must be disconnected before this
        // function returns or a later emission would write to a dead stack slot.
        QObject::disconnect(connection);
        return ok;
    }

    // Flattens the board's message rows into one list, prefixing ticket rows with T: and answer
    // rows with A:, so one comparison checks each row's text, kind and position.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const TicketMessageRow &row : board->messages()->items())
            texts.append((row.isTicket ? u"T:"_s : u"A:"_s) + row.text);
        return texts;
    }

    std::unique_ptr<TestContainer> env;
    ProviderSubscription subscription;
    TicketBoard *board = nullptr;
    TicketProvider *tickets = nullptr;
    bool loaded = false;
};

class TicketServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(service.isReady()); }

    // The one request to `path` since the log was cleared.
    QJsonObject onlyRequest(const QString &method, const QString &path) const
    {
        // Filters the whole log by exact method and path, so a request to a sub-path such as an
        // answer endpoint never matches the plain ticket path.
        QJsonArray matching;
        for (const QJsonValue entry : service.requests())
            if (entry[u"method"_s] == method && entry[u"path"_s] == path)
                matching.append(entry);
        // Anything other than exactly one match records a failure but does not stop the test; with
        // none, an empty object comes back, and with several, only the first is returned.
        EXPECT_EQ(matching.size(), 1) << method.toStdString() << ' ' << path.toStdString();
        return matching.isEmpty() ? QJsonObject() : matching.first().toObject();
    }

    static QByteArray rawBody(const QJsonObject &entry)
    {
        // The log carries the request body as base64 text; decoding it gives the exact bytes sent,
        // so key order, escapes and encoding are all compared.
        return QByteArray::fromBase64(entry.value(u"rawBody"_s).toString().toLatin1());
    }

    QStringList ticketRequests() const
    {
        QStringList sent;
        // Each entry becomes "METHOD path?query", with the ? kept even when the query is empty,
        // e.g. "POST /tickets/1/answer?". This lets a test check both which ticket calls were sent
        // and how many.
        for (const QJsonValue entry : service.requestsTo(u"/tickets"_s))
            sent.append(entry[u"method"_s].toString() + u' ' + entry[u"path"_s].toString() + u'?'
                        + entry[u"rawQuery"_s].toString());
        return sent;
    }

    void conversationsAnswer(const QJsonValue &body, int status = 200)
    {
        // Queues a scenario for the staff conversation list limited to one use by times 1, so each
        // call shapes exactly one following GET of that path.
        service.addScenario({{u"path"_s, u"/tickets/admin/conversation"_s},
                             {u"method"_s, u"GET"_s},
                             {u"status"_s, status},
                             {u"body"_s, body},
                             {u"times"_s, 1}});
    }

    ExamService service;
};

} // namespace

// Checks the exact bytes of each ticket call for both roles: the staff conversation list, a user's
// tickets, an answer, and a new ticket.
TEST_F(TicketServiceTest, EveryCallIsSentByteForByte)
{
    Session staff(service, administrator);
    ASSERT_TRUE(staff.loaded);
    // Clearing after the session has loaded keeps the requests made during sign-in out of the
    // counts below.
    service.clearLog();
    ASSERT_TRUE(staff.after([&] { staff.tickets->getTickets(); }));
    const QJsonObject conversations = onlyRequest(u"GET"_s, u"/tickets/admin/conversation"_s);
    // An empty rawQuery and no rawBody show the conversation list is fetched with no query and no
    // body.
    EXPECT_EQ(conversations[u"rawQuery"_s].toString(), QString());
    EXPECT_FALSE(conversations.contains(u"rawBody"_s));
    // The service starts with two conversations; the following steps depend on the first one
    // belonging to the examinee.
    ASSERT_EQ(staff.tickets->state().conversations.size(), 2);

    ASSERT_TRUE(
        staff.after([&] { staff.tickets->selectedConversation(staff.tickets->state().conversations.first()); }));
    ASSERT_TRUE(staff.after([&] { staff.tickets->getUsersTickets(); }));
    // With the examinee's conversation selected, the staff request names that user, profile 101,
    // in the query.
    EXPECT_EQ(onlyRequest(u"GET"_s, u"/tickets"_s)[u"rawQuery"_s].toString(), u"userId=101"_s);

    AnswerTicketModel answer;
    answer.content = u"برنامه را به‌روز کنید"_s;
    answer.type = u"reply"_s;
    answer.isVisible = true;
    // Ticket 1 is the examinee's first ticket in the service data, so the answer is posted to that
    // ticket's path.
    ASSERT_TRUE(staff.after([&] { staff.tickets->createTicketAnswer(1, answer); }));
    const QJsonObject answered = onlyRequest(u"POST"_s, u"/tickets/1/answer"_s);
    EXPECT_EQ(answered[u"rawQuery"_s].toString(), QString());
    // notes was never set and is still written as null between content and type, so the body fixes
    // both the key order and the presence of the unset key.
    EXPECT_EQ(
        rawBody(answered),
        QByteArray(
            R"({"content":"برنامه را به‌روز کنید","notes":null,"type":"reply","isVisible":true})"));
    EXPECT_EQ(ExamService::headerValues(answered, u"content-type"_s), QStringList{u"application/json"_s});
    EXPECT_EQ(answered[u"status"_s].toInt(), 201);

    Session user(service, examinee);
    ASSERT_TRUE(user.loaded);
    service.clearLog();
    ASSERT_TRUE(user.after([&] { user.tickets->getUsersTickets(); }));
    // Without a selected conversation, the examinee's own request carries no query at all.
    EXPECT_EQ(onlyRequest(u"GET"_s, u"/tickets"_s)[u"rawQuery"_s].toString(), QString());
    TicketModel ticket;
    ticket.subject = u"سؤال\n\nدوم"_s;
    ticket.description = u"string"_s;
    ticket.priority = u"medium"_s;
    ticket.category = u"general"_s;
    ticket.feature = u"exam"_s;
    ASSERT_TRUE(user.after([&] { user.tickets->createTicket(ticket); }));
    // The raw body shows the newline in the subject sent as the JSON escape \n, with the keys in
    // the order subject, description, priority, category, feature.
    const QJsonObject created = onlyRequest(u"POST"_s, u"/tickets/2"_s);
    EXPECT_EQ(rawBody(created), QByteArray(R"({"subject":"سؤال\n\nدوم","description":"string","priority":"medium",)"
                                           R"("category":"general","feature":"exam"})"));
    EXPECT_EQ(user.tickets->state().status, ResponseStatus::SUCCESS);
    // The examinee starts with two tickets, so three after creating one shows the new ticket was
    // added to the state after a successful reply.
    EXPECT_EQ(user.tickets->state().tickets->size(), 3);
}

// Follows one staff answer from the board's reply target to the examinee's view of the same
// ticket, and checks that the target resets when another user is selected.
TEST_F(TicketServiceTest, TheStaffAnswerReachesTheTicketItWasWrittenFor)
{
    Session staff(service, administrator);
    ASSERT_TRUE(staff.loaded);
    ASSERT_TRUE(staff.after([&] { staff.board->loadConversations(); }));
    ASSERT_EQ(staff.board->users()->count(), 2);
    // The full name ends in a blank because the board joins the name parts with a trailing space,
    // as the UserHelper cases in the user records test show.
    EXPECT_EQ(staff.board->users()->at(0).fullName, u"کاربر نمونه "_s);
    // The conversation carries the examinee's latest ticket.
    EXPECT_EQ(staff.board->users()->at(0).subtitle, u"دوربین شناخته نمی‌شود"_s);

    // Selecting a user loads that user's tickets, so the wait is on the tickets becoming present
    // rather than on a state change.
    staff.board->selectUser(0);
    ASSERT_TRUE(waitUntil([&] { return staff.tickets->state().tickets.has_value(); }));
    EXPECT_TRUE(staff.board->users()->at(0).selected);
    EXPECT_FALSE(staff.board->users()->at(1).selected);
    // Bottom-up: the first ticket at the bottom, its answer under it.
    EXPECT_EQ(staff.messageTexts(), (QStringList{u"A:برنامه را یک بار ببندید و دوباره باز کنید."_s,
                                                 u"T:صفحهٔ آزمون باز نمی‌شود"_s,
                                                 u"T:دوربین شناخته نمی‌شود"_s}));
    // With nothing chosen, the reply target is the conversation's latest ticket, id 2, not the
    // first one.
    EXPECT_EQ(staff.board->replyTicketId(), 2);

    // The older ticket is chosen and answered: the answer goes there.
    staff.board->chooseTicket(0);
    // chooseTicket takes the ticket's index in the loaded list, not a message row: index 0 is
    // ticket 1, shown at row 1 because its answer sits in row 0.
    EXPECT_EQ(staff.board->replySubject(), u"صفحهٔ آزمون باز نمی‌شود"_s);
    EXPECT_TRUE(staff.board->messages()->at(1).chosen);
    int sent = 0;
    QObject::connect(staff.board, &TicketBoard::sent, [&sent] { ++sent; });
    service.clearLog();
    staff.board->send(u"هنوز باز نمی‌شود؟"_s);
    ASSERT_TRUE(waitUntil([&] { return sent == 1; }));
    // Exactly one ticket call is logged, and it goes to ticket 1, so the chosen ticket rather than
    // the default id 2 received the answer.
    EXPECT_EQ(ticketRequests(), QStringList{u"POST /tickets/1/answer?"_s});
    EXPECT_EQ(staff.messageTexts(),
              (QStringList{u"A:هنوز باز نمی‌شود؟"_s, u"A:برنامه را یک بار ببندید و دوباره باز کنید."_s,
                           u"T:صفحهٔ آزمون باز نمی‌شود"_s,
                           u"T:دوربین شناخته نمی‌شود"_s}));
    // Answers to someone else's ticket are the staff's own, on the start side.
    EXPECT_TRUE(staff.board->messages()->at(0).startSide);
    EXPECT_FALSE(staff.board->messages()->at(2).startSide);

    // Another user: the choice goes with the selection.
    staff.board->selectUser(1);
    ASSERT_TRUE(waitUntil(
        [&] { return staff.messageTexts() == QStringList{u"T:رمز عبور را فراموش کرده‌ام"_s}; }));
    // The previous choice of ticket 1 did not carry over; the new user's single ticket, id 3, is
    // the target.
    EXPECT_EQ(staff.board->replyTicketId(), 3);

    // The examinee finds the answer under the ticket it was written for.
    Session user(service, examinee);
    ASSERT_TRUE(user.loaded);
    ASSERT_TRUE(user.after([&] { user.board->loadTickets(); }));
    const QList<TicketModel> mine = *user.tickets->state().tickets;
    ASSERT_EQ(mine.size(), 2);
    ASSERT_EQ(mine.at(0).answers->size(), 2);
    EXPECT_EQ(mine.at(0).answers->last().content, u"هنوز باز نمی‌شود؟"_s);
    // adminId 103 is the administrator's profile, so the answer is recorded as written by the
    // staff session that sent it.
    EXPECT_EQ(mine.at(0).answers->last().adminId, 103);
    EXPECT_TRUE(mine.at(1).answers->isEmpty());
}

// Shows the examinee's side: a refused conversation list, own tickets placed on the start side, a
// new ticket with an empty subject, and the staff answer to it appearing on reload.
TEST_F(TicketServiceTest, AnExamineeOpensABlankTicketAndReadsTheAdministratorsAnswer)
{
    Session user(service, examinee);
    ASSERT_TRUE(user.loaded);
    EXPECT_FALSE(user.board->isStaff());
    // The conversations are asked for every role; the refusal is only kept.
    ASSERT_TRUE(user.after([&] { user.board->loadConversations(); }));
    EXPECT_EQ(user.tickets->state().status, ResponseStatus::ERROR);
    EXPECT_FALSE(user.tickets->state().message.value_or(QString()).isEmpty());
    EXPECT_EQ(user.board->users()->count(), 0);
    ASSERT_TRUE(user.after([&] { user.board->loadTickets(); }));
    EXPECT_EQ(user.messageTexts(), (QStringList{u"A:برنامه را یک بار ببندید و دوباره باز کنید."_s,
                                                u"T:صفحهٔ آزمون باز نمی‌شود"_s,
                                                u"T:دوربین شناخته نمی‌شود"_s}));
    // Own tickets on the start side, the answers opposite.
    EXPECT_FALSE(user.board->messages()->at(0).startSide);
    EXPECT_TRUE(user.board->messages()->at(1).startSide);
    // An examinee has no chosen ticket, so the reply subject stays empty.
    EXPECT_EQ(user.board->replySubject(), QString());

    service.clearLog();
    int sent = 0;
    QObject::connect(user.board, &TicketBoard::sent, [&sent] { ++sent; });
    // For an examinee, send opens a new ticket whose subject is the sent text, here empty; sent
    // fires once the request has completed.
    user.board->send(QString());
    ASSERT_TRUE(waitUntil([&] { return sent == 1; }));
    // Only the subject comes from the text; description, priority, category and feature carry the
    // same values the first test set by hand.
    EXPECT_EQ(rawBody(onlyRequest(u"POST"_s, u"/tickets/2"_s)),
              QByteArray(R"({"subject":"","description":"string","priority":"medium","category":"general",)"
                         R"("feature":"exam"})"));
    // Appended: the top of the bottom-up list.
    EXPECT_EQ(user.messageTexts().last(), u"T:"_s);
    EXPECT_EQ(user.board->newTicket().subject, QString());

    Session staff(service, administrator);
    ASSERT_TRUE(staff.loaded);
    ASSERT_TRUE(staff.after([&] { staff.board->loadConversations(); }));
    staff.board->selectUser(0);
    ASSERT_TRUE(waitUntil([&] { return staff.board->messages()->count() == 4; }));
    // The conversation now carries the new ticket, the default target.
    EXPECT_EQ(staff.board->replyTicketId(), 4);
    bool answered = false;
    QObject::connect(staff.board, &TicketBoard::sent, [&answered] { answered = true; });
    staff.board->send(u"لطفاً موضوع را بنویسید."_s);
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_EQ(staff.board->newAnswer().content, u"لطفاً موضوع را بنویسید."_s);

    ASSERT_TRUE(user.after([&] { user.board->loadTickets(); }));
    // Rows from index 3 on hold the new answer followed by the blank ticket, the same
    // answer-before-ticket order as the first three rows.
    EXPECT_EQ(user.messageTexts().mid(3), (QStringList{u"A:لطفاً موضوع را بنویسید."_s, u"T:"_s}));
}

TEST_F(TicketServiceTest, TeachersAndAdministratorsAreStaff)
{
    // Each pair gives an identifier and whether its board should count it as staff; the third
    // identifier is expected to be staff like the administrator.
    const std::pair<QString, bool> roles[] = {{examinee, false}, {administrator, true}, {u"4234567890"_s, true}};
    for (const auto &[identifier, staff] : roles) {
        Session session(service, identifier);
        ASSERT_TRUE(session.loaded) << identifier.toStdString();
        EXPECT_EQ(session.board->isStaff(), staff) << identifier.toStdString();
        // Staff read every user's conversations; an examinee is refused.
        ASSERT_TRUE(session.after([&] { session.board->loadConversations(); }));
        // Whether the conversation list succeeds follows the same split as isStaff for every
        // identifier.
        EXPECT_EQ(session.tickets->state().status, staff ? ResponseStatus::SUCCESS : ResponseStatus::ERROR);
    }
}

// Feeds the conversation list replies of unusual shapes in turn and checks which count as errors
// and what stays in state.
TEST_F(TicketServiceTest, ConversationAnswersOfOtherShapes)
{
    Session staff(service, administrator);
    ASSERT_TRUE(staff.loaded);
    ASSERT_TRUE(staff.after([&] { staff.tickets->getTickets(); }));
    ASSERT_EQ(staff.tickets->state().conversations.size(), 2);

    struct Case
    {
        const char *name;
        QJsonValue body;
        int status;
        ResponseStatus expected;
        int conversations;
    };
    const QJsonObject brokenElement{{u"data"_s, QJsonArray{QJsonObject{{u"openTicketCount"_s, u"2"_s}}}}};
    // The order matters: the three failures come first, so the two conversations from the first
    // success are still there to be kept, and the two successes with no usable list then empty it.
    const Case cases[] = {
        // Failures keep the conversations of the last success.
        {"an element that does not read", brokenElement, 200, ResponseStatus::ERROR, 2},
        {"a list instead of the envelope", QJsonArray{}, 200, ResponseStatus::ERROR, 2},
        {"a refusal", QJsonObject{{u"message"_s, u"down"_s}}, 500, ResponseStatus::ERROR, 2},
        {"a null data", QJsonObject{{u"total"_s, 0}, {u"data"_s, QJsonValue::Null}}, 200, ResponseStatus::SUCCESS, 0},
        {"an object data", QJsonObject{{u"data"_s, QJsonObject{{u"a"_s, 1}}}}, 200, ResponseStatus::SUCCESS, 0},
    };
    // Each case queues one reply and makes one request, so each scenario is used by exactly the
    // call it was written for.
    for (const Case &c : cases) {
        conversationsAnswer(c.body, c.status);
        ASSERT_TRUE(staff.after([&] { staff.tickets->getTickets(); })) << c.name;
        EXPECT_EQ(staff.tickets->state().status, c.expected) << c.name;
        EXPECT_EQ(staff.tickets->state().conversations.size(), c.conversations) << c.name;
    }
    EXPECT_TRUE(staff.board->hasUser());
    // After the empty successes the board still has its signed-in user, but the user list has no
    // rows.
    EXPECT_EQ(staff.board->users()->count(), 0);
}

TEST_F(TicketServiceTest, UsersAreListedOnceByValueAndAnIdlessTicketGetsNoAnswer)
{
    auto user = [](QJsonValue id, const QString &last) {
        return QJsonObject{{u"id"_s, id}, {u"firstName"_s, u"نام"_s}, {u"lastName"_s, last}};
    };
    auto conversation = [](const QJsonValue &who, const QJsonValue &ticket) {
        return QJsonObject{{u"user"_s, who}, {u"ticket"_s, ticket}, {u"openTicketCount"_s, 1}};
    };
    // Five conversations. The first two share user 5 with equal fields, and the third has id 5
    // with another last name. The fourth has a null user and the fifth a user with no id and a
    // null ticket.
    const QJsonArray data{
        conversation(user(5, u"الف"_s), QJsonObject{{u"title"_s, u"سطر\n\nیک\nدو"_s}}),
        conversation(user(5, u"الف"_s), QJsonObject{{u"id"_s, 9}, {u"title"_s, u"دیگر"_s}}),
        conversation(user(5, u"ب"_s), QJsonObject{{u"id"_s, 9}}),
        conversation(QJsonValue::Null, QJsonObject{{u"id"_s, 10}}),
        conversation(QJsonObject{{u"lastName"_s, u"بی‌شناسه"_s}}, QJsonValue::Null),
    };
    conversationsAnswer(QJsonObject{{u"total"_s, 5}, {u"data"_s, data}});
    Session staff(service, administrator);
    ASSERT_TRUE(staff.loaded);
    ASSERT_TRUE(staff.after([&] { staff.board->loadConversations(); }));

    const auto &rows = staff.board->users()->items();
    // Three rows remain: user 5 as first sent, the variant with the other last name, and the
    // id-less user. The conversation with a null user gives no row, and the identical repeat of
    // user 5 is listed once.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).fullName, u"نام الف "_s);
    // The first conversation's ticket title, on one line.
    EXPECT_EQ(rows.at(0).subtitle, u"سطریک دو"_s);
    EXPECT_EQ(rows.at(1).fullName, u"نام ب "_s);
    // The variant with the other last name shows the subtitle of user 5's first conversation, not
    // the title of its own ticket, which has none.
    EXPECT_EQ(rows.at(1).subtitle, u"سطریک دو"_s);
    EXPECT_EQ(rows.at(2).fullName, u" بی‌شناسه "_s);
    EXPECT_EQ(rows.at(2).subtitle, QString());

    // A user without an id cannot be selected.
    service.clearLog();
    // Clearing the log first lets the later request list show that this selection sent nothing.
    staff.board->selectUser(2);
    EXPECT_FALSE(staff.board->hasSelection());

    // Both cards of user 5 are selected; the first conversation's ticket
    // has no id, so an answer has nowhere to go and nothing is sent.
    staff.board->selectUser(1);
    ASSERT_TRUE(waitUntil([&] { return staff.tickets->state().tickets.has_value(); }));
    EXPECT_TRUE(staff.board->users()->at(0).selected);
    EXPECT_TRUE(staff.board->users()->at(1).selected);
    EXPECT_FALSE(staff.board->users()->at(2).selected);
    EXPECT_EQ(staff.board->replyTicketId(), std::nullopt);
    staff.board->send(u"پاسخ"_s);
    ASSERT_TRUE(staff.after([&] { staff.tickets->getUsersTickets(); }));
    // The only two ticket calls are the loads for user 5 from the selection and from the explicit
    // call; the send produced no POST because there is no reply target.
    EXPECT_EQ(ticketRequests(), (QStringList{u"GET /tickets?userId=5"_s, u"GET /tickets?userId=5"_s}));
    // The text is still stored as the new answer even though nothing was sent.
    EXPECT_EQ(staff.board->newAnswer().content, u"پاسخ"_s);
}
