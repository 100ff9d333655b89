/*
 * Checks the JSON forms of the three ticket records: TicketModel, AnswerTicketModel and
 * ConversationModel. Reading keeps every field it knows, drops the fraction of whole-number
 * fields, treats a missing key and a null alike, and fails the whole record on any value of the
 * wrong JSON type, nested ones included. Writing gives only the keys a request sends, in a fixed
 * order. The tests also cover field-by-field equality, nested users and answer lists included, and
 * the text forms used in test output.
 */
#include "features/ticket/data/AnswerTicketModel.h"
#include "features/ticket/data/ConversationModel.h"
#include "features/ticket/data/TicketModel.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

QJsonObject parse(const char *json)
{
    // Invalid JSON gives a null document whose object is empty, so a mistyped literal here would
    // read as "{}" rather than fail the test.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

template<typename Record>
Record read(const char *json)
{
    // Reading fails the test with the record's own error text and then returns a default record,
    // so the test goes on and reports every later mismatch too.
    const Result<Record> result = Record::fromJson(parse(json));
    EXPECT_TRUE(result.isRight()) << json << ": " << (result.isLeft() ? result.left().toStdString() : "");
    return result.isRight() ? result.right() : Record{};
}

} // namespace

TEST(TicketRecords, TicketReadingTable)
{
    const auto full = read<TicketModel>(R"({
        "id": 7.9, "subject": "s", "title": "t", "description": "d", "status": "open", "priority": "medium",
        "createdAt": "2026-01-02T10:00:00.000Z", "updatedAt": "2026-01-02T11:00:00Z", "adminResponse": "r",
        "respondedAt": "2026-01-02T12:00:00Z", "examId": 12, "category": "general", "feature": "exam",
        "examTitle": "e", "user": {"id": 101, "firstName": "A", "role": "user"},
        "answers": [{"id": 3, "content": "c", "isVisible": true, "ticketId": 7}, {"id": 4}]
    })");
    EXPECT_EQ(full.id, 7); // the fraction is dropped
    EXPECT_EQ(full.subject, u"s"_s);
    EXPECT_EQ(full.title, u"t"_s);
    // A time with milliseconds and one without both read as UTC, and compare equal to the
    // whole-second times built here.
    EXPECT_EQ(full.createdAt, QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(full.respondedAt, QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(full.examId, 12);
    EXPECT_EQ(full.user->id, 101);
    EXPECT_EQ(full.user->role, UserRole::user);
    ASSERT_EQ(full.answers->size(), 2);
    EXPECT_EQ(full.answers->at(0).content, u"c"_s);
    EXPECT_EQ(full.answers->at(0).isVisible, true);
    // The second answer names only its id, so its content stays absent.
    EXPECT_EQ(full.answers->at(1).content, std::nullopt);

    // Missing keys and nulls alike leave every field empty.
    for (const char *empty : {"{}", R"({"id": null, "subject": null, "user": null, "answers": null})"}) {
        const auto none = read<TicketModel>(empty);
        EXPECT_EQ(none, TicketModel{}) << empty;
    }

    // A value of the wrong JSON type fails the whole record.
    const char *wrong[] = {
        R"({"id": "7"})",
        R"({"subject": 3})",
        R"({"createdAt": 12})",
        R"({"user": []})",
        R"({"answers": {}})",
        R"({"answers": [1]})",
        R"({"answers": [{"isVisible": "yes"}]})",
        R"({"user": {"id": "x"}})",
    };
    // Each entry has exactly one bad value, some of them nested inside the user or an answer. Any
    // one of them must make the whole ticket fail, not just drop that field.
    for (const char *json : wrong)
        EXPECT_TRUE(TicketModel::fromJson(parse(json)).isLeft()) << json;
}

TEST(TicketRecords, AnswerAndConversationReadingTables)
{
    // The id of 2.5 reads as 2, the same way 7.9 read as 7 for the ticket, and a null updatedAt
    // reads as absent.
    const auto answer = read<AnswerTicketModel>(
        R"({"id": 2.5, "content": "c", "notes": "n", "type": "reply", "isVisible": false, "ticketId": 9,
            "adminId": 103, "createdAt": "2026-01-02T10:00:00Z", "updatedAt": null})");
    EXPECT_EQ(answer.id, 2);
    EXPECT_EQ(answer.notes, u"n"_s);
    EXPECT_EQ(answer.isVisible, false);
    EXPECT_EQ(answer.adminId, 103);
    EXPECT_EQ(answer.updatedAt, std::nullopt);
    for (const char *json : {R"({"isVisible": 1})", R"({"ticketId": "9"})", R"({"content": false})"})
        EXPECT_TRUE(AnswerTicketModel::fromJson(parse(json)).isLeft()) << json;

    const auto conversation = read<ConversationModel>(
        R"({"ticket": {"id": 2, "title": "t"}, "user": {"id": 101}, "openTicketCount": 3.2,
            "assignedAdmin": {"id": 103, "role": "admin"}})");
    EXPECT_EQ(conversation.ticket->id, 2);
    EXPECT_EQ(conversation.user->id, 101);
    // A count of 3.2 reads as 3.
    EXPECT_EQ(conversation.openTicketCount, 3);
    EXPECT_EQ(conversation.assignedAdmin->role, UserRole::admin);
    for (const char *json : {R"({"ticket": "t"})", R"({"openTicketCount": "1"})", R"({"ticket": {"id": []}})"})
        EXPECT_TRUE(ConversationModel::fromJson(parse(json)).isLeft()) << json;
}

TEST(TicketRecords, WrittenFormsHaveTheirKeysInOrder)
{
    // The id and title are set but must not be written; only subject, description, priority,
    // category and feature are sent.
    TicketModel ticket;
    ticket.id = 5;
    ticket.title = u"not sent"_s;
    ticket.subject = u"سلام"_s;
    ticket.description = u"string"_s;
    ticket.category = u"general"_s;
    // The non-Latin subject is written as raw text, not as escapes, and the unset priority and
    // feature are written as null.
    EXPECT_EQ(ticket.toJson().toJson(), QByteArray(R"({"subject":"سلام","description":"string","priority":null,)"
                                                   R"("category":"general","feature":null})"));

    AnswerTicketModel answer;
    answer.id = 8;
    answer.content = QString();
    answer.type = u"reply"_s;
    answer.isVisible = true;
    // A null content is written as "", and the unset notes as null. The id, ticketId, adminId and
    // dates are left out.
    EXPECT_EQ(answer.toJson().toJson(), QByteArray(R"({"content":"","notes":null,"type":"reply","isVisible":true})"));

    ConversationModel conversation;
    // Unlike a ticket, a conversation leaves absent fields out entirely, so an empty one writes
    // "{}".
    EXPECT_EQ(conversation.toJson().toJson(), QByteArray("{}"));
    conversation.ticket = ticket;
    conversation.openTicketCount = 2;
    // The nested ticket is written in the same short form as on its own, again without its id and
    // title.
    EXPECT_EQ(conversation.toJson().toJson(),
              QByteArray(R"({"ticket":{"subject":"سلام","description":"string","priority":null,"category":"general",)"
                         R"("feature":null},"openTicketCount":2})"));
}

TEST(TicketRecords, EqualityComparesEveryFieldOfTheNestedUsersAndListsInOrder)
{
    const auto base = read<TicketModel>(R"({"id": 1, "user": {"id": 101, "firstName": "A"},
                                                  "answers": [{"id": 1}, {"id": 2}]})");
    EXPECT_EQ(base, read<TicketModel>(R"({"id": 1, "user": {"id": 101, "firstName": "A"},
                                         "answers": [{"id": 1}, {"id": 2}]})"));
    EXPECT_NE(base, read<TicketModel>(R"({"id": 1, "user": {"id": 101, "firstName": "B"},
                                         "answers": [{"id": 1}, {"id": 2}]})"));
    // The same answers in the other order are unequal, so list order counts.
    EXPECT_NE(base, read<TicketModel>(R"({"id": 1, "user": {"id": 101, "firstName": "A"},
                                         "answers": [{"id": 2}, {"id": 1}]})"));
    EXPECT_NE(read<ConversationModel>(R"({"user": {"id": 1, "lastName": "x"}})"),
              read<ConversationModel>(R"({"user": {"id": 1, "lastName": "y"}})"));
}

TEST(TicketRecords, TextFormsNameEveryFieldInOrder)
{
    const auto ticket = read<TicketModel>(R"({"id": 4, "subject": "s", "answers": [{"id": 1}]})");
    const QString text = ticket.toString();
    EXPECT_TRUE(text.startsWith(u"TicketModel(id: 4, subject: s, title: null, description: null, status: null, "_s))
        << text.toStdString();
    // The nested answers are shown as their JSON text, with every field named, in the order the
    // fields are declared.
    EXPECT_TRUE(text.contains(u"examTitle: null, user: null, answers: [{\"id\":1,"_s)) << text.toStdString();
    EXPECT_EQ(read<AnswerTicketModel>(R"({"id": 1, "content": "c"})").toString(),
              u"AnswerTicketModel(id: 1, content: c, notes: null, type: null, isVisible: null, ticketId: null, "
              u"adminId: null, createdAt: null, updatedAt: null)"_s);
    EXPECT_TRUE(read<ConversationModel>(R"({"openTicketCount": 1})")
                    .toString()
                    .startsWith(u"ConversationModel(ticket: null, user: null, openTicketCount: 1"_s));
}
