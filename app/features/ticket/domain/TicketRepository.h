#pragma once

#include "core/either/Either.h"
#include "features/ticket/data/AnswerTicketModel.h"
#include "features/ticket/data/ConversationModel.h"
#include "features/ticket/data/TicketModel.h"

#include <QObject>

#include <functional>
#include <optional>

namespace exam {

// Support tickets on the server. Each operation answers once, on the UI
// event loop, with the failure's text or the value.
class TicketRepository : public QObject
{
    Q_OBJECT
public:
    template<typename T>
    using Reply = std::function<void(const Result<T> &)>;
    using QObject::QObject;

    // The users with ticket conversations; empty when the server sent none.
    virtual void getTickets(Reply<QList<ConversationModel>> reply) = 0;
    // That user's tickets; without an id, the signed-in user's.
    virtual void getUsersTickets(std::optional<qint64> userId, Reply<QList<TicketModel>> reply) = 0;
    virtual void createTicket(qint64 groupId, const TicketModel &ticket, Reply<TicketModel> reply) = 0;
    virtual void createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answer,
                                    Reply<AnswerTicketModel> reply) = 0;
};

} // namespace exam
