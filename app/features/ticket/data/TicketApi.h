#pragma once

#include "core/models/BaseModel.h"
#include "features/ticket/data/AnswerTicketModel.h"
#include "features/ticket/data/ConversationModel.h"
#include "features/ticket/data/TicketModel.h"
#include "shared/http/HttpClient.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace exam {

// The exam service's support-ticket endpoints, one operation per endpoint.
// Each answers once, with the failure's text or the value.
class TicketApi
{
public:
    template<typename T>
    using Done = std::function<void(const Result<T> &)>;
    using Conversations = BaseModel<QList<ConversationModel>>;

    explicit TicketApi(HttpClient *client)
        : _client(client)
    {
    }

    // GET "/tickets/admin/conversation": the users with tickets, for staff.
    // A "data" that is not a list reads as an empty list; null stays empty.
    void getTickets(QObject *context, Done<Conversations> done);
    // GET "/tickets", with "userId" when one is given.
    void getUserTickets(std::optional<qint64> userId, QObject *context, Done<QList<TicketModel>> done);
    // POST "/tickets/{groupId}" with the ticket's written form.
    void createTicket(qint64 groupId, const TicketModel &ticket, QObject *context, Done<TicketModel> done);
    // POST "/tickets/{ticketId}/answer" with the answer's written form.
    void createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answer, QObject *context,
                            Done<AnswerTicketModel> done);

private:
    template<typename T, typename Reader>
    void call(HttpRequest request, QObject *context, Reader read, Done<T> done);

    QPointer<HttpClient> _client;
};

} // namespace exam
