/*
 * Serves the TicketRepository interface through an owned TicketApi, passing itself as the context
 * object of every request. Three operations hand the caller's reply straight through. The
 * conversation load also unwraps the response envelope.
 */
#include "features/ticket/data/TicketRepositoryImpl.h"

namespace exam {

TicketRepositoryImpl::TicketRepositoryImpl(HttpClient *client, QObject *parent)
    : TicketRepository(parent)
    , _api(client)
{
}

void TicketRepositoryImpl::getTickets(Reply<QList<ConversationModel>> reply)
{
    _api.getTickets(this, [reply](const Result<TicketApi::Conversations> &result) {
        // The envelope's data may be absent. The caller then gets an empty list, never a failure.
        if (result.isLeft())
            reply(failure<QList<ConversationModel>>(result.left()));
        else
            reply(success(result.right().data.value_or(QList<ConversationModel>())));
    });
}

void TicketRepositoryImpl::getUsersTickets(std::optional<qint64> userId, Reply<QList<TicketModel>> reply)
{
    _api.getUserTickets(userId, this, std::move(reply));
}

void TicketRepositoryImpl::createTicket(qint64 groupId, const TicketModel &ticket, Reply<TicketModel> reply)
{
    _api.createTicket(groupId, ticket, this, std::move(reply));
}

void TicketRepositoryImpl::createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answer,
                                              Reply<AnswerTicketModel> reply)
{
    _api.createTicketAnswer(ticketId, answer, this, std::move(reply));
}

} // namespace exam
