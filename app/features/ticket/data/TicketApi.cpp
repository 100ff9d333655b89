/*
 * Sends the ticket requests through the shared HTTP client and turns each reply into a Result for
 * the caller's callback. Most operations build an HttpRequest and hand it to call(), which decodes
 * the reply inline with a per-type reader. The user's ticket list is the exception: it is decoded
 * by the background list decoder. Every operation answers synchronously with the Cancel error's
 * text when the client is gone.
 */
#include "features/ticket/data/TicketApi.h"

#include "shared/http/HttpReply.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

Result<TicketApi::Conversations> readConversations(const QJsonObject &json)
{
    // The reader receives only the envelope's "data" value. BaseModel::fromJson reads the rest of
    // the envelope itself.
    return TicketApi::Conversations::fromJson(json, [](const QJsonValue &data) -> Result<QList<ConversationModel>> {
        if (!data.isArray())
            return success(QList<ConversationModel>());
        return readObjectList<ConversationModel>(data, &ConversationModel::fromJson);
    });
}

} // namespace

template<typename T, typename Reader>
// NOLINTNEXTLINE(performance-unnecessary-value-param): moved into send(), unseen by tidy 14 in a template
void TicketApi::call(HttpRequest request, QObject *context, Reader read, Done<T> done)
{
    // `_client` is a QPointer, so it is null once the client object has been destroyed. The
    // failure then arrives before this call returns.
    if (!_client) {
        done(failure<T>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    // `read` is copied into the reply handler and `done` is moved into it. The handler decodes the
    // HttpResult into T and reports the outcome once.
    _client->send(std::move(request), context, [read, done = std::move(done)](const HttpResult &result) {
        done(HttpReply::toResult(HttpReply::decode<T>(result, read)));
    });
}

void TicketApi::getTickets(QObject *context, Done<Conversations> done)
{
    HttpRequest request;
    request.path = u"/tickets/admin/conversation"_s;
    request.limits = HttpLimits::recordList();
    call<Conversations>(std::move(request), context, &readConversations, std::move(done));
}

// This does not go through call(), so it repeats the missing-client check itself.
void TicketApi::getUserTickets(std::optional<qint64> userId, QObject *context, Done<QList<TicketModel>> done)
{
    if (!_client) {
        done(failure<QList<TicketModel>>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    HttpRequest request;
    request.path = u"/tickets"_s;
    // With no id, the query stays empty and the path is just "/tickets". For id 42 it becomes
    // "/tickets?userId=42".
    if (userId)
        request.query.addQueryItem(u"userId"_s, QString::number(*userId));
    request.limits = HttpLimits::recordList();
    // The QPointer becomes null if `context` is destroyed before the background decoder finishes.
    QPointer<QObject> receiver(context);
    _client->send(std::move(request), context, [receiver, done = std::move(done)](const HttpResult &result) {
        HttpReply::decodeListInBackground<TicketModel>(
            result, receiver, &TicketModel::fromJson,
            [done](const HttpReply::Decoded<QList<TicketModel>> &list) { done(HttpReply::toResult(list)); });
    });
}

void TicketApi::createTicket(qint64 groupId, const TicketModel &ticket, QObject *context, Done<TicketModel> done)
{
    HttpRequest request;
    request.method = "POST";
    // The group id travels only in the path, for example "/tickets/7" for group 7. The body holds
    // the ticket's five client fields.
    request.path = u"/tickets/%1"_s.arg(groupId);
    request.body = ticket.toJson().toJson();
    call<TicketModel>(std::move(request), context, &TicketModel::fromJson, std::move(done));
}

void TicketApi::createTicketAnswer(qint64 ticketId, const AnswerTicketModel &answer, QObject *context,
                                   Done<AnswerTicketModel> done)
{
    HttpRequest request;
    request.method = "POST";
    // The ticket id is carried only by the path. The answer's written form does not include it.
    request.path = u"/tickets/%1/answer"_s.arg(ticketId);
    request.body = answer.toJson().toJson();
    call<AnswerTicketModel>(std::move(request), context, &AnswerTicketModel::fromJson, std::move(done));
}

} // namespace exam
