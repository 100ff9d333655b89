/*
 * Drives TicketProvider against a repository fake that records each call and holds its reply until
 * the test releases it. This lets the tests check what the provider asks the repository for, how
 * each answer changes the provider's state, and what happens when answers arrive out of order or
 * fail. The fixture counts stateChanged signals, so a test can tell how many answers reached the
 * state.
 */
#include "features/ticket/domain/TicketProvider.h"

#include <gtest/gtest.h>

#include <functional>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Holds every call with its reply, answered when the test says so, in any
// order.
class HeldTicketRepository : public TicketRepository
{
public:
    // One recorded request. id holds the user, group or ticket id, depending on the call, and
    // stays empty for getTickets. body is the JSON written for the two create calls and empty for
    // the reads.
    struct Call
    {
        QString what;
        std::optional<qint64> id;
        QByteArray body;
    };
    QList<Call> calls;
    // Replies waiting to be sent, in the order the calls were made; a test may take one out with
    // takeFirst to answer it out of turn.
    QList<std::function<void()>> pending;
    // What the next answers are: a failure text, or none for success.
    std::optional<QString> failWith;
    QList<ConversationModel> conversations;
    QList<TicketModel> tickets;

    void getTickets(Reply<QList<ConversationModel>> reply) override
    {
        calls.append({u"getTickets"_s, std::nullopt, {}});
        hold(reply, conversations);
    }
    void getUsersTickets(std::optional<qint64> userId, Reply<QList<TicketModel>> reply) override
    {
        calls.append({u"getUsersTickets"_s, userId, {}});
        hold(reply, tickets);
    }
    void createTicket(qint64 groupId, const TicketModel &ticket, Reply<TicketModel> reply) override
    {
        calls.append({u"createTicket"_s, groupId, ticket.toJson().toJson()});
        TicketModel created = ticket;
        // The call has already been appended, so the id is 100 plus the number of calls so far: a
        // first call gives 101. Each created ticket gets a different id.
        created.id = 100 + calls.size();
        hold(reply, created);
    }
    void createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answer, Reply<AnswerTicketModel> reply) override
    {
        calls.append({u"createTicketAnswer"_s, ticketId, answer.toJson().toJson()});
        AnswerTicketModel created = answer;
        // The same scheme from 200 keeps answer ids apart from ticket ids. ticketId is set from
        // the argument, so the answer always names the ticket it was sent to.
        created.id = 200 + calls.size();
        created.ticketId = ticketId;
        hold(reply, created);
    }

    void answerAll()
    {
        // The list is emptied before any reply runs. A reply that makes a new call then adds to
        // the fresh list and waits for the next answerAll instead of growing the list being
        // walked.
        const auto due = std::exchange(pending, {});
        for (const auto &reply : due)
            reply();
    }

private:
    template<typename T>
    void hold(Reply<T> reply, T value)
    {
        // failWith is copied when the call is made, not when it is answered. Clearing it after a
        // call therefore does not turn that call's pending failure into a success, and the
        // overlapping-calls test relies on this.
        const std::optional<QString> fail = failWith;
        pending.append([reply, value, fail] { reply(fail ? failure<T>(*fail) : success(value)); });
    }
};

TicketModel ticket(qint64 id, const QString &subject)
{
    TicketModel t;
    t.id = id;
    t.subject = subject;
    return t;
}

// An empty id leaves that part of the conversation absent. For example,
// conversationOf(std::nullopt, 3) has a ticket but no user.
ConversationModel conversationOf(std::optional<qint64> userId, std::optional<qint64> ticketId)
{
    ConversationModel c;
    if (userId) {
        c.user = UserModel{};
        c.user->id = userId;
    }
    if (ticketId)
        c.ticket = ticket(*ticketId, u"t"_s);
    return c;
}

class TicketProviderTest : public ::testing::Test
{
protected:
    HeldTicketRepository repository;
    // Declared after the repository so that the provider is built with a repository that already
    // exists.
    TicketProvider provider{&repository};
    int changes = 0;
    void SetUp() override
    {
        // Counts every state the provider publishes, so a test can check how many answers reached
        // it.
        QObject::connect(&provider, &Notifier::stateChanged, [this] { ++changes; });
    }
};

} // namespace

TEST_F(TicketProviderTest, StartsEmptyAndAFailureAfterASuccessKeepsTheLists)
{
    EXPECT_EQ(provider.state(), TicketState{});
    repository.conversations = {conversationOf(101, 2)};
    repository.tickets = {ticket(1, u"a"_s)};
    provider.getTickets();
    provider.getUsersTickets();
    EXPECT_EQ(provider.state().status, ResponseStatus::INIT); // nothing is loading
    repository.answerAll();
    EXPECT_EQ(provider.state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(provider.state().conversations.size(), 1);
    EXPECT_EQ(provider.state().tickets->size(), 1);

    repository.failWith = u"Connection refused"_s;
    provider.getTickets();
    provider.getUsersTickets();
    // Both create calls fail too. They must not add a ticket or an answer, which is why the list
    // still holds one ticket with no answers below.
    provider.createTicket(ticket(0, u"x"_s));
    provider.createTicketAnswer(1, AnswerTicketModel{});
    repository.answerAll();
    EXPECT_EQ(provider.state().status, ResponseStatus::ERROR);
    EXPECT_EQ(provider.state().message, u"Connection refused"_s);
    EXPECT_EQ(provider.state().conversations.size(), 1);
    ASSERT_EQ(provider.state().tickets->size(), 1);
    EXPECT_EQ(provider.state().tickets->first().answers, std::nullopt);

    // A later success sets SUCCESS and keeps the last failure's text.
    repository.failWith.reset();
    provider.getTickets();
    repository.answerAll();
    EXPECT_EQ(provider.state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(provider.state().message, u"Connection refused"_s);
}

TEST_F(TicketProviderTest, UserTicketsFollowTheSelectedConversationsUser)
{
    struct Case
    {
        const char *name;
        std::optional<ConversationModel> selected;
        std::optional<qint64> userId;
    };
    // The cases run in order and share the provider, so the selection from one case stays for the
    // next. The first case must therefore come before any selection.
    const Case cases[] = {
        {"no selection", std::nullopt, std::nullopt},
        {"a selection without a user", conversationOf(std::nullopt, 3), std::nullopt},
        {"a selected user", conversationOf(102, 3), 102},
    };
    for (const Case &c : cases) {
        if (c.selected)
            provider.selectedConversation(*c.selected);
        provider.getUsersTickets();
        EXPECT_EQ(repository.calls.last().id, c.userId) << c.name;
    }
    // Selecting replaces only the selection.
    EXPECT_EQ(provider.state().selectedConversation, conversationOf(102, 3));
    // No reply was ever answered, so all three calls leave the status where it began.
    EXPECT_EQ(provider.state().status, ResponseStatus::INIT);
}

TEST_F(TicketProviderTest, CreatedTicketsAreAppendedAndAlwaysGoToGroupTwo)
{
    TicketModel draft;
    draft.subject = QString(); // a blank message is sent as it is
    draft.description = u"string"_s;
    provider.createTicket(draft);
    repository.answerAll();
    EXPECT_EQ(repository.calls.last().id, TicketProvider::ticketGroupId);
    EXPECT_EQ(repository.calls.last().id, 2);
    // A null subject is written as "", and the unset priority, category and feature as null. The
    // id and title are not part of the body.
    EXPECT_EQ(repository.calls.last().body,
              QByteArray(R"({"subject":"","description":"string","priority":null,"category":null,"feature":null})"));
    ASSERT_TRUE(provider.state().tickets.has_value()); // none before: exactly the new ticket
    ASSERT_EQ(provider.state().tickets->size(), 1);

    provider.createTicket(ticket(0, u"second"_s));
    repository.answerAll();
    ASSERT_EQ(provider.state().tickets->size(), 2);
    EXPECT_EQ(provider.state().tickets->last().subject, u"second"_s);
}

TEST_F(TicketProviderTest, AnAnswerJoinsEveryTicketWithItsIdAndNoOther)
{
    // With no tickets held the list stays absent.
    provider.createTicketAnswer(1, AnswerTicketModel{});
    repository.answerAll();
    EXPECT_EQ(provider.state().status, ResponseStatus::SUCCESS);
    EXPECT_FALSE(provider.state().tickets.has_value());

    TicketModel answered = ticket(1, u"a"_s);
    answered.answers = QList<AnswerTicketModel>{AnswerTicketModel{}};
    // Two held tickets share id 1, so an answer to ticket 1 must join both: the first goes from
    // one answer to two, and the copy from none to one.
    repository.tickets = {answered, ticket(2, u"b"_s), ticket(1, u"copy"_s)};
    provider.getUsersTickets();
    repository.answerAll();

    AnswerTicketModel reply;
    reply.content = u"ok"_s;
    provider.createTicketAnswer(1, reply);
    repository.answerAll();
    const QList<TicketModel> &tickets = *provider.state().tickets;
    ASSERT_EQ(tickets.at(0).answers->size(), 2);
    EXPECT_EQ(tickets.at(0).answers->last().content, u"ok"_s);
    // Ticket 2 never had answers and is not the one answered, so its list stays absent rather than
    // becoming empty.
    EXPECT_EQ(tickets.at(1).answers, std::nullopt);
    ASSERT_EQ(tickets.at(2).answers->size(), 1);

    // An id that is not held: SUCCESS, nothing changes.
    const QList<TicketModel> before = tickets;
    provider.createTicketAnswer(99, reply);
    repository.answerAll();
    EXPECT_EQ(provider.state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(*provider.state().tickets, before);
}

TEST_F(TicketProviderTest, OverlappingCallsApplyToTheStateCurrentWhenTheyAnswer)
{
    repository.conversations = {conversationOf(101, 2)};
    provider.getTickets();
    repository.tickets = {ticket(1, u"a"_s)};
    provider.getUsersTickets();
    // The tickets answer first, then the conversations: both are kept.
    auto conversations = repository.pending.takeFirst();
    repository.answerAll();
    conversations();
    EXPECT_EQ(provider.state().conversations.size(), 1);
    EXPECT_EQ(provider.state().tickets->size(), 1);

    // The status of the last answer wins.
    repository.failWith = u"busy"_s;
    provider.getTickets();
    repository.failWith.reset();
    provider.getUsersTickets();
    // This is the failing getTickets reply. It is answered after the successful one, so its ERROR
    // status is the last written.
    auto failed = repository.pending.takeFirst();
    repository.answerAll();
    failed();
    EXPECT_EQ(provider.state().status, ResponseStatus::ERROR);
    // Two answers in each half of the test give four published states.
    EXPECT_EQ(changes, 4); // one state per answer
}
