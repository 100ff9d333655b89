/*
 * Holds the ticket screens' TicketState and publishes a whole new state after each repository call
 * completes, then passes the result to the optional callback. Any failure copies the current state
 * with status ERROR and the message. The two loads also record their own conversationsError or
 * ticketsError, and a success clears it. Created tickets and answers are appended to the held list
 * rather than reloaded. When the repository is gone, each call publishes and answers a Cancel
 * failure synchronously.
 */
#include "features/ticket/domain/TicketProvider.h"

#include "core/logging/Logger.h"
#include "core/models/JsonOut.h"
#include "shared/http/HttpError.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// A written form as "{key: value, ...}", for the debug log.
QString bracedText(const json::OrderedJson &fields)
{
    // Keeps everything between the first and last characters of recordText's output and wraps it
    // in braces.
    const QString text = jsonout::recordText(QString(), fields);
    return u'{' + text.mid(1, text.size() - 2) + u'}';
}

template<typename T>
void answer(const TicketRepository::Reply<T> &done, const Result<T> &result)
{
    // Callers may pass an empty callback.
    if (done)
        done(result);
}

} // namespace

TicketProvider::TicketProvider(TicketRepository *repository, QObject *parent)
    : Notifier(parent)
    , _repository(repository)
{
}

void TicketProvider::publish(TicketState next)
{
    // Every answer is a new state, even one equal to the last.
    replaceState(_state, std::move(next), [](const TicketState &, const TicketState &) { return false; });
}

TicketState TicketProvider::failed(const QString &text) const
{
    // The current state is copied, so the lists already held stay visible beside the error.
    TicketState next = _state;
    next.status = ResponseStatus::ERROR;
    next.message = text;
    return next;
}

void TicketProvider::publishError(const QString &text)
{
    publish(failed(text));
}

void TicketProvider::getTickets(const TicketRepository::Reply<QList<ConversationModel>> &done)
{
    if (!_repository) {
        const QString text = HttpError::of(HttpError::Kind::Cancel).text();
        publishError(text);
        answer(done, failure<QList<ConversationModel>>(text));
        return;
    }
    // The guard is checked before `this` is touched, because the repository may answer after the
    // provider is destroyed.
    _repository->getTickets([this, guard = QPointer(this), done](const Result<QList<ConversationModel>> &result) {
        if (!guard)
            return;
        if (result.isLeft()) {
            TicketState next = failed(result.left());
            next.conversationsError = result.left();
            // A failed load keeps the previously held conversations.
            publish(std::move(next));
        } else {
            TicketState next = _state;
            next.status = ResponseStatus::SUCCESS;
            next.conversations = result.right();
            next.conversationsError.reset();
            publish(std::move(next));
        }
        // The callback runs after publishing, so it sees the new state.
        answer(done, result);
    });
}

void TicketProvider::getUsersTickets(const TicketRepository::Reply<QList<TicketModel>> &done)
{
    // The user id is read at call time. With no selected conversation, or one without a user, the
    // request carries no userId.
    std::optional<qint64> userId;
    if (_state.selectedConversation && _state.selectedConversation->user)
        userId = _state.selectedConversation->user->id;
    if (!_repository) {
        const QString text = HttpError::of(HttpError::Kind::Cancel).text();
        publishError(text);
        answer(done, failure<QList<TicketModel>>(text));
        return;
    }
    _repository->getUsersTickets(userId,
                                 [this, guard = QPointer(this), done](const Result<QList<TicketModel>> &result) {
                                     if (!guard)
                                         return;
                                     if (result.isLeft()) {
                                         TicketState next = failed(result.left());
                                         next.ticketsError = result.left();
                                         publish(std::move(next));
                                     } else {
                                         TicketState next = _state;
                                         next.status = ResponseStatus::SUCCESS;
                                         next.tickets = result.right();
                                         next.ticketsError.reset();
                                         publish(std::move(next));
                                     }
                                     answer(done, result);
                                 });
}

void TicketProvider::createTicket(const TicketModel &ticket, const TicketRepository::Reply<TicketModel> &done)
{
    // The log line is written even when the repository is missing.
    logger().debug(
        u"Creating ticket for group ID: %1 with body: %2"_s.arg(ticketGroupId).arg(bracedText(ticket.toJson())));
    if (!_repository) {
        const QString text = HttpError::of(HttpError::Kind::Cancel).text();
        publishError(text);
        answer(done, failure<TicketModel>(text));
        return;
    }
    _repository->createTicket(ticketGroupId, ticket,
                              [this, guard = QPointer(this), done](const Result<TicketModel> &result) {
                                  if (!guard)
                                      return;
                                  if (result.isLeft()) {
                                      // A failed creation sets no list error, so
                                      // TicketBoard::retry does not repeat it.
                                      publishError(result.left());
                                  } else {
                                      TicketState next = _state;
                                      next.status = ResponseStatus::SUCCESS;
                                      QList<TicketModel> tickets = _state.tickets.value_or(QList<TicketModel>());
                                      // The created ticket is added at the end, so it becomes the
                                      // last ticket in the held list.
                                      tickets.append(result.right());
                                      next.tickets = std::move(tickets);
                                      publish(std::move(next));
                                  }
                                  answer(done, result);
                              });
}

void TicketProvider::createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answerRecord,
                                        const TicketRepository::Reply<AnswerTicketModel> &done)
{
    logger().debug(u"Creating ticket answer for ticket ID: %1 with body: %2"_s.arg(ticketId).arg(
        bracedText(answerRecord.toJson())));
    if (!_repository) {
        const QString text = HttpError::of(HttpError::Kind::Cancel).text();
        publishError(text);
        answer(done, failure<AnswerTicketModel>(text));
        return;
    }
    _repository->createTicketAnswer(
        ticketId, answerRecord,
        [this, guard = QPointer(this), ticketId, done](const Result<AnswerTicketModel> &result) {
            if (!guard)
                return;
            if (result.isLeft()) {
                publishError(result.left());
            } else {
                TicketState next = _state;
                next.status = ResponseStatus::SUCCESS;
                if (next.tickets) {
                    // Every held ticket with that id receives the answer. With no list held,
                    // nothing changes, but the state is still published.
                    for (TicketModel &ticket : *next.tickets) {
                        if (ticket.id != ticketId)
                            continue;
                        QList<AnswerTicketModel> answers = ticket.answers.value_or(QList<AnswerTicketModel>());
                        answers.append(result.right());
                        ticket.answers = std::move(answers);
                    }
                }
                publish(std::move(next));
            }
            answer(done, result);
        });
}

void TicketProvider::selectedConversation(const ConversationModel &conversation)
{
    TicketState next = _state;
    // Tickets held for the previously selected user stay until getUsersTickets answers.
    next.selectedConversation = conversation;
    publish(std::move(next));
}

} // namespace exam
