#pragma once

#include "core/providers/Notifier.h"
#include "features/ticket/domain/TicketRepository.h"
#include "features/ticket/domain/TicketState.h"

#include <QPointer>

namespace exam {

// Holds the support tickets while a ticket screen is shown. Every operation
// folds the repository's answer into a new state (SUCCESS with the change, or
// ERROR with the text and every list kept) and then answers the caller with
// it. Operations may overlap: each applies to the state current when its
// answer arrives.
class TicketProvider : public exam::Notifier
{
    Q_OBJECT
public:
    // Tickets are always opened in this group.
    static constexpr qint64 ticketGroupId = 2;

    explicit TicketProvider(TicketRepository *repository, QObject *parent = nullptr);

    const TicketState &state() const { return _state; }

    void getTickets(const TicketRepository::Reply<QList<ConversationModel>> &done = {});
    // The tickets of the selected conversation's user; with no selection (or
    // no user) the signed-in user's.
    void getUsersTickets(const TicketRepository::Reply<QList<TicketModel>> &done = {});
    void createTicket(const TicketModel &ticket, const TicketRepository::Reply<TicketModel> &done = {});
    // The answer is added to every held ticket with that id.
    void createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answer,
                            const TicketRepository::Reply<AnswerTicketModel> &done = {});
    void selectedConversation(const ConversationModel &conversation);

private:
    void publish(TicketState next);
    // The state as it is, failed with `text`.
    TicketState failed(const QString &text) const;
    void publishError(const QString &text);

    QPointer<TicketRepository> _repository;
    TicketState _state;
};

} // namespace exam
