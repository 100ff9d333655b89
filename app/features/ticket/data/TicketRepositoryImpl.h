/*
 * Declares the TicketApi-backed repository. The api is held by value, so it lives exactly as long
 * as the repository. The client pointer given to the constructor is passed straight to it.
 */
#pragma once

#include "features/ticket/data/TicketApi.h"
#include "features/ticket/domain/TicketRepository.h"

namespace exam {

class TicketRepositoryImpl : public TicketRepository
{
    Q_OBJECT
public:
    explicit TicketRepositoryImpl(HttpClient *client, QObject *parent = nullptr);

    void getTickets(Reply<QList<ConversationModel>> reply) override;
    void getUsersTickets(std::optional<qint64> userId, Reply<QList<TicketModel>> reply) override;
    void createTicket(qint64 groupId, const TicketModel &ticket, Reply<TicketModel> reply) override;
    void createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answer, Reply<AnswerTicketModel> reply) override;

private:
    TicketApi _api;
};

} // namespace exam
