/*
 * Reads, writes, prints and compares the three ticket records. Each fromJson pulls every field
 * through one JsonFields reader, and `r.result` turns the filled record plus whatever the reads
 * recorded into the Result. toJson writes only what the client sends to the service. toString goes
 * through the allFields helpers, which list every field and spell out nested tickets and answers
 * in full. Users are compared by all their fields through sameUser, never by UserModel's own ==.
 */
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"
#include "features/ticket/data/AnswerTicketModel.h"
#include "features/ticket/data/ConversationModel.h"
#include "features/ticket/data/TicketModel.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Users are compared on every field here: UserModel's own == only
// compares ids.
bool sameUser(const std::optional<UserModel> &a, const std::optional<UserModel> &b)
{
    // Both absent compares equal. One absent and one present compares unequal. Only when both are
    // present is hasSameFields consulted.
    return a.has_value() == b.has_value() && (!a || a->hasSameFields(*b));
}

// This is declared ahead because answersText, used by the ticket overload below, needs the answer
// overload before its definition.
json::OrderedJson allFields(const AnswerTicketModel &m);

// The answers with every field, for the ticket's text form.
json::OrderedJson answersText(const QList<AnswerTicketModel> &answers)
{
    // A present but empty list prints as an empty array. An absent list never reaches here; its
    // caller writes a default OrderedJson instead.
    json::OrderedJson list = json::OrderedJson::array();
    for (const AnswerTicketModel &answer : answers)
        list.append(allFields(answer));
    return list;
}

// The ticket's full text form lists all sixteen fields in declaration order. Its answers go
// through answersText, so each answer shows all nine of its own fields, not only the four its
// toJson writes.
json::OrderedJson allFields(const TicketModel &m)
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"id"_s, value(m.id)},
        {u"subject"_s, value(m.subject)},
        {u"title"_s, value(m.title)},
        {u"description"_s, value(m.description)},
        {u"status"_s, value(m.status)},
        {u"priority"_s, value(m.priority)},
        {u"createdAt"_s, value(m.createdAt)},
        {u"updatedAt"_s, value(m.updatedAt)},
        {u"adminResponse"_s, value(m.adminResponse)},
        {u"respondedAt"_s, value(m.respondedAt)},
        {u"examId"_s, value(m.examId)},
        {u"category"_s, value(m.category)},
        {u"feature"_s, value(m.feature)},
        {u"examTitle"_s, value(m.examTitle)},
        {u"user"_s, value(m.user)},
        {u"answers"_s, m.answers ? answersText(*m.answers) : json::OrderedJson()},
    });
}

json::OrderedJson allFields(const AnswerTicketModel &m)
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"id"_s, value(m.id)},
        {u"content"_s, value(m.content)},
        {u"notes"_s, value(m.notes)},
        {u"type"_s, value(m.type)},
        {u"isVisible"_s, value(m.isVisible)},
        {u"ticketId"_s, value(m.ticketId)},
        {u"adminId"_s, value(m.adminId)},
        {u"createdAt"_s, value(m.createdAt)},
        {u"updatedAt"_s, value(m.updatedAt)},
    });
}

// The nested ticket is expanded through allFields, like the ticket's own toString. The users go
// through jsonout::value.
json::OrderedJson allFields(const ConversationModel &m)
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"ticket"_s, m.ticket ? allFields(*m.ticket) : json::OrderedJson()},
        {u"user"_s, value(m.user)},
        {u"openTicketCount"_s, value(m.openTicketCount)},
        {u"assignedAdmin"_s, value(m.assignedAdmin)},
    });
}

} // namespace

// --- AnswerTicketModel -----------------------------------------------------

Result<AnswerTicketModel> AnswerTicketModel::fromJson(const QJsonObject &json)
{
    JsonFields r(json, u"AnswerTicketModel"_s);
    AnswerTicketModel m;
    // The fields are read in declaration order. Each read goes through `r`, so the final
    // `r.result` call sees every one of them.
    m.id = r.integer(u"id"_s);
    m.content = r.text(u"content"_s);
    m.notes = r.text(u"notes"_s);
    m.type = r.text(u"type"_s);
    m.isVisible = r.boolean(u"isVisible"_s);
    m.ticketId = r.integer(u"ticketId"_s);
    m.adminId = r.integer(u"adminId"_s);
    m.createdAt = r.date(u"createdAt"_s);
    m.updatedAt = r.date(u"updatedAt"_s);
    return r.result(std::move(m));
}

// Only the four fields the client sets are written. The id, ticketId, adminId and the timestamps
// are omitted, and the ticket id goes in the request path instead.
json::OrderedJson AnswerTicketModel::toJson() const
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"content"_s, value(content)},
        {u"notes"_s, value(notes)},
        {u"type"_s, value(type)},
        {u"isVisible"_s, value(isVisible)},
    });
}

QString AnswerTicketModel::toString() const
{
    return jsonout::recordText(u"AnswerTicketModel"_s, allFields(*this));
}

// --- TicketModel -------------------------------------------------------------

Result<TicketModel> TicketModel::fromJson(const QJsonObject &json)
{
    JsonFields r(json, u"TicketModel"_s);
    TicketModel m;
    m.id = r.integer(u"id"_s);
    m.subject = r.text(u"subject"_s);
    m.title = r.text(u"title"_s);
    m.description = r.text(u"description"_s);
    m.status = r.text(u"status"_s);
    m.priority = r.text(u"priority"_s);
    m.createdAt = r.date(u"createdAt"_s);
    m.updatedAt = r.date(u"updatedAt"_s);
    m.adminResponse = r.text(u"adminResponse"_s);
    m.respondedAt = r.date(u"respondedAt"_s);
    m.examId = r.integer(u"examId"_s);
    m.category = r.text(u"category"_s);
    m.feature = r.text(u"feature"_s);
    m.examTitle = r.text(u"examTitle"_s);
    // The nested user and each element of "answers" are read with their own type's fromJson
    // through the same reader, so their reads are reported through `r` as well.
    m.user = r.record<UserModel>(u"user"_s, &UserModel::fromJson);
    m.answers = r.records<AnswerTicketModel>(u"answers"_s, &AnswerTicketModel::fromJson);
    return r.result(std::move(m));
}

json::OrderedJson TicketModel::toJson() const
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"subject"_s, value(subject)},
        {u"description"_s, value(description)},
        {u"priority"_s, value(priority)},
        {u"category"_s, value(category)},
        {u"feature"_s, value(feature)},
    });
}

QString TicketModel::toString() const
{
    return jsonout::recordText(u"TicketModel"_s, allFields(*this));
}

// Users go through sameUser, so every field counts. The answers list uses QList's == over
// AnswerTicketModel's own equality.
bool TicketModel::operator==(const TicketModel &other) const
{
    return id == other.id && subject == other.subject && title == other.title && description == other.description
           && status == other.status && priority == other.priority && createdAt == other.createdAt
           && updatedAt == other.updatedAt && adminResponse == other.adminResponse && respondedAt == other.respondedAt
           && examId == other.examId && category == other.category && feature == other.feature
           && examTitle == other.examTitle && sameUser(user, other.user) && answers == other.answers;
}

// --- ConversationModel -------------------------------------------------------

Result<ConversationModel> ConversationModel::fromJson(const QJsonObject &json)
{
    JsonFields r(json, u"ConversationModel"_s);
    ConversationModel m;
    m.ticket = r.record<TicketModel>(u"ticket"_s, &TicketModel::fromJson);
    m.user = r.record<UserModel>(u"user"_s, &UserModel::fromJson);
    m.openTicketCount = r.integer(u"openTicketCount"_s);
    m.assignedAdmin = r.record<UserModel>(u"assignedAdmin"_s, &UserModel::fromJson);
    return r.result(std::move(m));
}

json::OrderedJson ConversationModel::toJson() const
{
    using jsonout::value;
    // Unlike toString, the nested ticket and users here are written through jsonout::value, not
    // expanded with allFields.
    return jsonout::presentOnly(json::OrderedJson::object({
        {u"ticket"_s, value(ticket)},
        {u"user"_s, value(user)},
        {u"openTicketCount"_s, value(openTicketCount)},
        {u"assignedAdmin"_s, value(assignedAdmin)},
    }));
}

QString ConversationModel::toString() const
{
    return jsonout::recordText(u"ConversationModel"_s, allFields(*this));
}

bool ConversationModel::operator==(const ConversationModel &other) const
{
    // The ticket is compared with TicketModel's ==, which itself compares the ticket's user by all
    // fields.
    return ticket == other.ticket && sameUser(user, other.user) && openTicketCount == other.openTicketCount
           && sameUser(assignedAdmin, other.assignedAdmin);
}

} // namespace exam
