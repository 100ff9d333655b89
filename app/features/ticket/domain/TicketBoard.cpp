/*
 * Builds the rows of the users and messages list models from the TicketProvider's state and the
 * signed-in profile. It rebuilds them in refresh() whenever either source announces a change. User
 * actions (load, select, choose, send, retry) call into the provider, whose new state then
 * triggers refresh again. Some board state lives outside the provider: `_chosenTicket` affects
 * which ticket rows are marked, `_conversationsWanted` defers the conversation load until a user
 * is known, and the `_newAnswer` and `_newTicket` templates are refilled on each send.
 */
#include "features/ticket/domain/TicketBoard.h"

#include "core/logging/Logger.h"
#include "features/ticket/domain/TicketProvider.h"
#include "features/user/data/models/UserHelper.h"
#include "features/user/domain/ProfileProvider.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

std::optional<qint64> userIdOf(const std::optional<UserModel> &user)
{
    return user ? user->id : std::nullopt;
}

// A key that tells equal ids apart by how many came before.
QString keyOf(const std::optional<qint64> &id, int position, QHash<qint64, int> &seen)
{
    // For example, ids 5, 5 and absent at positions 0, 1 and 2 give the keys "5:0", "5:1" and
    // "#2". `seen` counts per id across calls, so callers share one hash for one list.
    if (!id)
        return u"#%1"_s.arg(position);
    return u"%1:%2"_s.arg(*id).arg(seen[*id]++);
}

} // namespace

TicketBoard::TicketBoard(TicketProvider *tickets, ProfileProvider *profile, QObject *parent)
    : Notifier(parent)
    , _tickets(tickets)
    , _profile(profile)
    , _users([](const TicketUserRow &row) { return row.key; }, this)
    , _messages([](const TicketMessageRow &row) { return row.key; }, this)
{
    // These are the fixed parts of what send() posts. Only the content or subject is replaced by
    // the typed text each time.
    _newAnswer.type = u"reply"_s;
    _newAnswer.isVisible = true;
    _newTicket.description = u"string"_s;
    _newTicket.priority = u"medium"_s;
    _newTicket.category = u"general"_s;
    _newTicket.feature = u"exam"_s;
    // Every provider state change rebuilds both lists. The call at the end fills them once before
    // any signal arrives.
    if (_tickets)
        connect(_tickets, &Notifier::stateChanged, this, &TicketBoard::refresh);
    if (_profile)
        connect(_profile, &Notifier::stateChanged, this, &TicketBoard::onProfileChanged);
    refresh();
}

bool TicketBoard::hasUser() const
{
    return _profile && _profile->value().has_value();
}

bool TicketBoard::isStaff() const
{
    if (!hasUser())
        return false;
    const std::optional<UserRole> role = _profile->value()->role;
    // A user without a role counts as not staff.
    return role == UserRole::admin || role == UserRole::teacher;
}

bool TicketBoard::hasSelection() const
{
    return _tickets && _tickets->state().selectedConversation.has_value();
}

bool TicketBoard::alignStart() const
{
    if (!_tickets || !hasUser())
        return false;
    const std::optional<ConversationModel> &selected = _tickets->state().selectedConversation;
    // This compares the selected conversation's user id with the signed-in user's id.
    return selected && selected->user && selected->user->id == _profile->value()->id;
}

std::optional<qint64> TicketBoard::replyTicketId() const
{
    if (!_tickets)
        return std::nullopt;
    const TicketState &state = _tickets->state();
    // A chosen ticket counts only while it is still in the held ticket list. For example, with
    // ticket 9 chosen and tickets 3 and 4 held, the answer goes to the selected conversation's
    // ticket instead.
    if (_chosenTicket && state.tickets) {
        for (const TicketModel &ticket : *state.tickets)
            if (ticket.id == _chosenTicket)
                return _chosenTicket;
    }
    if (state.selectedConversation && state.selectedConversation->ticket)
        return state.selectedConversation->ticket->id;
    return std::nullopt;
}

QString TicketBoard::replySubject() const
{
    const std::optional<qint64> id = replyTicketId();
    if (!id || !isStaff())
        return {};
    const TicketState &state = _tickets->state();
    if (state.tickets) {
        for (const TicketModel &ticket : *state.tickets)
            if (ticket.id == id)
                return ticket.subject.value_or(QString()).remove(u"\n\n"_s);
    }
    // Reaching here means replyTicketId took its fallback branch, since a chosen id would have
    // been found in the loop above. So the selected conversation and its ticket are both present.
    const TicketModel &fallback = *state.selectedConversation->ticket;
    return fallback.subject.value_or(QString()).remove(u"\n\n"_s);
}

QList<UserModel> TicketBoard::distinctUsers() const
{
    QList<UserModel> users;
    if (!_tickets)
        return users;
    for (const ConversationModel &conversation : _tickets->state().conversations) {
        if (!conversation.user)
            continue;
        // Duplicates are detected by all fields, not by id. Two records with the same id but
        // different fields are both listed, which is why keyOf must tell equal ids apart. The
        // users keep the order of their first conversation.
        const bool listed = std::any_of(users.cbegin(), users.cend(),
                                        [&](const UserModel &user) { return user.hasSameFields(*conversation.user); });
        if (!listed)
            users.append(*conversation.user);
    }
    return users;
}

void TicketBoard::refresh()
{
    QList<TicketUserRow> userRows;
    QList<TicketMessageRow> messageRows;
    if (_tickets) {
        const TicketState &state = _tickets->state();
        const std::optional<qint64> selectedId = state.selectedConversation ? userIdOf(state.selectedConversation->user)
                                                                            : std::nullopt;
        const QList<UserModel> users = distinctUsers();
        QHash<qint64, int> seen;
        for (int i = 0; i < users.size(); ++i) {
            const UserModel &user = users.at(i);
            TicketUserRow row;
            row.key = keyOf(user.id, i, seen);
            row.userIndex = i;
            row.fullName = UserHelper::getFullName(user);
            // Only the user's first conversation supplies the subtitle, and the loop stops there
            // even when that ticket has no title. Double newlines are removed and the remaining
            // single newlines become spaces.
            for (const ConversationModel &conversation : state.conversations) {
                if (userIdOf(conversation.user) != user.id)
                    continue;
                if (conversation.ticket && conversation.ticket->title)
                    row.subtitle = QString(*conversation.ticket->title).remove(u"\n\n"_s).replace(u'\n', u' ');
                break;
            }
            // Selection is by id, so every listed user sharing the selected id is marked.
            row.selected = user.id == selectedId;
            userRows.append(row);
        }

        // Bottom-up: a ticket's answers come before it, newest first, so that
        // they show under it; the first ticket sits at the bottom.
        const std::optional<qint64> me = hasUser() ? _profile->value()->id : std::nullopt;
        // Only staff have an answer target, so an examinee's rows are never marked as chosen.
        const std::optional<qint64> target = isStaff() ? replyTicketId() : std::nullopt;
        // The hash is reused for the ticket list, so the ticket keys count from zero again.
        seen.clear();
        const QList<TicketModel> tickets = state.tickets.value_or(QList<TicketModel>());
        for (int i = 0; i < tickets.size(); ++i) {
            const TicketModel &ticket = tickets.at(i);
            const bool mine = ticket.user && ticket.user->id == me;
            TicketMessageRow ticketRow;
            // The "t" prefix keeps ticket keys apart from their answers' keys. For example, ticket
            // 5's answer 12 gets the key "t5:0/a12:0".
            ticketRow.key = u"t"_s + keyOf(ticket.id, i, seen);
            ticketRow.ticketIndex = i;
            ticketRow.text = ticket.subject.value_or(QString()).remove(u"\n\n"_s);
            ticketRow.startSide = mine;
            ticketRow.chosen = target && ticket.id == target;
            const QList<AnswerTicketModel> answers = ticket.answers.value_or(QList<AnswerTicketModel>());
            QHash<qint64, int> seenAnswers;
            QList<TicketMessageRow> answerRows;
            for (int a = 0; a < answers.size(); ++a) {
                TicketMessageRow row;
                row.key = ticketRow.key + u"/a"_s + keyOf(answers.at(a).id, a, seenAnswers);
                row.isTicket = false;
                row.ticketIndex = i;
                row.text = answers.at(a).content.value_or(QString());
                // An answer sits on the side opposite its ticket.
                row.startSide = !mine;
                // Prepending reverses the answers. Answers a0, a1, a2 come out as a2, a1, a0,
                // followed by the ticket row.
                answerRows.prepend(row);
            }
            messageRows.append(answerRows);
            messageRows.append(ticketRow);
        }
    }
    // Both models are replaced in one pass, then stateChanged lets every property above be read
    // again.
    _users.setItems(userRows);
    _messages.setItems(messageRows);
    emit stateChanged();
}

QString TicketBoard::profileError() const
{
    // The profile's error is shown only while no user is known.
    return _profile && !hasUser() ? _profile->error() : QString();
}

QString TicketBoard::conversationsError() const
{
    // This stays empty for an examinee, who is refused the conversations.
    return _tickets && isStaff() ? _tickets->state().conversationsError.value_or(QString()) : QString();
}

QString TicketBoard::ticketsError() const
{
    return _tickets && hasUser() ? _tickets->state().ticketsError.value_or(QString()) : QString();
}

void TicketBoard::onProfileChanged()
{
    // The flag is cleared before the request, so a later profile change does not ask a second
    // time.
    if (_conversationsWanted && hasUser()) {
        _conversationsWanted = false;
        requestConversations();
    }
    refresh();
}

void TicketBoard::loadConversations()
{
    if (!_tickets)
        return;
    // Without a signed-in user it is not yet known whether the conversations may be loaded.
    // onProfileChanged issues the request once a user arrives.
    if (!hasUser()) {
        _conversationsWanted = true;
        return;
    }
    requestConversations();
}

void TicketBoard::requestConversations()
{
    // The callback can run after the board is gone. The failure itself is already in the
    // provider's state as conversationsError, so the board only logs it.
    QPointer<TicketBoard> guard(this);
    _tickets->getTickets([guard](const Result<QList<ConversationModel>> &result) {
        // Only staff are shown the conversations; an examinee is refused them.
        if (guard && result.isLeft() && guard->isStaff())
            logger().error(u"Loading the ticket conversations failed"_s, result.left());
    });
}

void TicketBoard::loadTickets()
{
    if (_tickets)
        requestTickets();
}

void TicketBoard::requestTickets()
{
    // The lambda captures nothing from the board, so it needs no guard.
    _tickets->getUsersTickets([](const Result<QList<TicketModel>> &result) {
        if (result.isLeft())
            logger().error(u"Loading the tickets failed"_s, result.left());
    });
}

void TicketBoard::retry()
{
    // Without a user, nothing else can load. The profile is asked again and the conversations
    // follow through onProfileChanged.
    if (!hasUser()) {
        if (_profile)
            _profile->retry();
        _conversationsWanted = true;
        return;
    }
    if (!_tickets)
        return;
    // Only the loads that reported an error are repeated. conversationsError is empty for an
    // examinee, so they never re-request the conversations.
    if (!conversationsError().isEmpty())
        requestConversations();
    if (!ticketsError().isEmpty())
        requestTickets();
}

void TicketBoard::selectUser(int userIndex)
{
    // This is the same list refresh() numbered userIndex from, so the indices match while the
    // provider state is unchanged.
    const QList<UserModel> users = distinctUsers();
    if (!_tickets || userIndex < 0 || userIndex >= users.size() || !users.at(userIndex).id)
        return;
    const std::optional<qint64> id = users.at(userIndex).id;
    for (const ConversationModel &conversation : _tickets->state().conversations) {
        if (userIdOf(conversation.user) != id)
            continue;
        // The chosen ticket is cleared so that answers default to the newly selected
        // conversation's ticket. The selection must be published before requestTickets, because
        // the provider reads the user id from the selected conversation.
        _chosenTicket.reset();
        _tickets->selectedConversation(conversation);
        requestTickets();
        return;
    }
}

void TicketBoard::chooseTicket(int ticketIndex)
{
    if (!_tickets || !isStaff())
        return;
    const QList<TicketModel> tickets = _tickets->state().tickets.value_or(QList<TicketModel>());
    if (ticketIndex < 0 || ticketIndex >= tickets.size() || !tickets.at(ticketIndex).id)
        return;
    // `_chosenTicket` is not part of the provider's state, so no signal would otherwise redraw the
    // chosen mark.
    _chosenTicket = tickets.at(ticketIndex).id;
    refresh();
}

void TicketBoard::send(const QString &text)
{
    if (!_tickets || !hasUser())
        return;
    QPointer<TicketBoard> guard(this);
    // A generic lambda serves both result types: Result<AnswerTicketModel> for staff and
    // Result<TicketModel> for examinees.
    const auto answered = [guard](const auto &result) {
        if (!guard)
            return;
        if (result.isRight()) {
            emit guard->sent();
            return;
        }
        logger().error(u"Sending the ticket message failed"_s, result.left());
        emit guard->sendFailed(result.left());
    };
    if (isStaff()) {
        _newAnswer.content = text;
        const std::optional<qint64> target = replyTicketId();
        // With no target ticket nothing is sent, and neither sent() nor sendFailed() is emitted.
        if (!target)
            return;
        _tickets->createTicketAnswer(*target, _newAnswer, answered);
    } else {
        _newTicket.subject = text;
        _tickets->createTicket(_newTicket, answered);
    }
}

} // namespace exam
