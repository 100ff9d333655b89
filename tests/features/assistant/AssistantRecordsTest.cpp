/*
 * Checks the assistant's JSON records. Their fromJson accepts a missing or null optional field and
 * rejects a field of the wrong JSON kind or an enum text outside its set. Whole-number fields
 * truncate fractional numbers. MessageModel, the message DTO and the stream piece write every key
 * in a fixed order, with null for unset ones. Bot records write only part of what they read. A
 * final test shows that AssistantBotsState::fetch joins the bots of the entries keyed by the
 * current batch id.
 */
#include "features/assistant/data/AssistantBotsResponseModel.h"
#include "features/assistant/data/CreateMessageDto.h"
#include "features/assistant/data/MarkReadModel.h"
#include "features/assistant/data/MessageModel.h"
#include "features/assistant/data/StreamMessageModel.h"
#include "features/assistant/data/UserStatusModel.h"
#include "features/assistant/data/UserTypingModel.h"
#include "features/assistant/domain/AssistantBotsState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Invalid JSON or a non-object document gives an empty object, which every record here reads
// successfully.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Whether each payload reads (true) or fails the record (false).
template<typename T>
void expectReads(const QList<std::pair<const char *, bool>> &cases)
{
    // Each case pairs a payload with whether T::fromJson should succeed. The payload text is
    // printed on a mismatch to name the failing case.
    for (const auto &[json, reads] : cases) {
        const QJsonObject object = parse(json);
        EXPECT_EQ(T::fromJson(object).isRight(), reads) << json;
    }
}

} // namespace

TEST(ChatRecordsTest, MessagesReadEveryFieldKindAndFailOnTheWrongOne)
{
    // For message fields, a number is accepted where an integer is expected and a string is
    // rejected. Null counts as missing, an enum text outside its set fails, and nested records and
    // list items are checked the same way.
    expectReads<MessageModel>({
        {R"({})", true},
        {R"({"id": 5.0})", true},
        {R"({"id": "5"})", false},
        {R"({"id": null, "pId": null, "attachments": null})", true},
        {R"({"pId": 3})", false},
        {R"({"isEdited": "yes"})", false},
        {R"({"type": "sticker"})", false},
        {R"({"chatType": "private", "status": "read", "type": "file"})", true},
        {R"({"chatType": "channel"})", false},
        {R"({"status": "seen"})", false},
        {R"({"createdAt": "yesterday"})", false},
        {R"({"createdAt": "2026-01-02T03:04:05.000Z"})", true},
        {R"({"attachments": {}})", false},
        {R"({"attachments": [{"id": 1}, 2]})", false},
        {R"({"replyToMessage": {"type": "gif"}})", false},
        {R"({"reactions": [{"message": {"id": 1}}]})", true},
        {R"({"readStatuses": [{"isRead": 1}]})", false},
        {R"({"sender": {"id": 1, "role": "admin"}, "group": {"title": "g"}})", true},
    });

    // 5.9 reads as 5. An empty array stays present and empty, while a missing one stays absent.
    const MessageModel message = MessageModel::fromJson(parse(R"({"id": 5.9, "attachments": []})")).right();
    EXPECT_EQ(message.id, 5);
    ASSERT_TRUE(message.attachments.has_value());
    EXPECT_TRUE(message.attachments->isEmpty());
    EXPECT_FALSE(MessageModel::fromJson(parse(R"({"id": 1})")).right().attachments.has_value());

    const MessageModel nested = MessageModel::fromJson(
                                    parse(R"({"replyToMessage": {"id": 2}, "reactions": [{"message": {"id": 3}}]})"))
                                    .right();
    ASSERT_TRUE(nested.replyToMessage);
    EXPECT_EQ(nested.replyToMessage->id, 2);
    EXPECT_EQ(nested.reactions->first().message->id, 3);
    // Nested records compare by value.
    EXPECT_EQ(nested, MessageModel::fromJson(nested.toJson().toJsonValue().toObject()).right());
}

TEST(ChatRecordsTest, RecordsAreWrittenWithEveryKeyInOrder)
{
    // A record read from {"id": 7} writes all its keys, the unset ones as null, in the order
    // shown.
    EXPECT_EQ(MessageModel::fromJson(parse(R"({"id": 7})")).right().toJson().toJson(),
              R"({"id":7,"pId":null,"content":null,"type":null,"chatType":null,"status":null,"replyToId":null,)"
              R"("replyToMessage":null,"isEdited":null,"createdAt":null,"sender":null,"recipient":null,"group":null,)"
              R"("attachments":null,"readStatuses":null,"replyTo":null,"reactions":null})");

    // ChatType, assistantType and type are written with fixed values the DTO sets itself. The
    // unset recipient, group, reply and repliedMessage fields come out as null.
    CreateMessageDto dto;
    dto.content = u"سلام"_s;
    dto.pId = u"p-1"_s;
    dto.attachmentIds = {4, 0};
    dto.assistantBotId = u"bot"_s;
    EXPECT_EQ(dto.toJson().toJson(),
              QByteArray(R"({"content":")") + u"سلام"_s.toUtf8()
                  + R"(","pId":"p-1","chatType":"assistant","assistantType":"user_manager","type":"text",)"
                    R"("recipientId":null,"groupId":null,"attachmentIds":[4,0],"repliedMessage":null,)"
                    R"("assistantBotId":"bot","replyToId":null})");
    EXPECT_TRUE(dto.toString().startsWith(u"CreateMessageDto(content: سلام, pId: p-1, chatType: assistant"_s));

    const StreamMessageModel piece =
        StreamMessageModel::fromJson(parse(R"({"type": "text_delta", "pId": "p", "content": "x"})")).right();
    EXPECT_EQ(piece.toJson().toJson(),
              R"({"type":"text_delta","pId":"p","content":"x","runId":null,"messageId":null,"timestamp":null})");
    // 2.5 in messageIds is written back as 2.
    EXPECT_EQ(MarkReadModel::fromJson(parse(R"({"messageIds": [1, 2.5], "readBy": 3})")).right().toJson().toJson(),
              R"({"messageIds":[1,2],"readBy":3})");
}

TEST(ChatRecordsTest, EventPayloadsReadAsTheirTablesSay)
{
    // ReadBy is required here, so missing or null fails, and messageIds must be an array of
    // numbers.
    expectReads<MarkReadModel>({
        {R"({"messageIds": [1], "readBy": 2})", true},
        {R"({"messageIds": [1]})", false},
        {R"({"messageIds": [1], "readBy": null})", false},
        {R"({"readBy": 2})", false},
        {R"({"messageIds": ["1"], "readBy": 2})", false},
        {R"({"messageIds": 1, "readBy": 2})", false},
    });
    // An empty status object reads, but a status text outside its set fails.
    expectReads<UserStatusModel>({
        {R"({})", true},
        {R"({"userId": 1, "status": "isTyping"})", true},
        {R"({"status": "away"})", false},
    });
    expectReads<UserTypingModel>({
        {R"({"userId": 1, "groupId": 2, "isTyping": true})", true},
        {R"({"isTyping": "true"})", false},
    });
    expectReads<StreamMessageModel>({
        {R"({"type": "start"})", true},
        {R"({"type": "thinking", "content": "x"})", true},
        {R"({"type": 1})", false},
        {R"({"content": 2})", false},
        {R"({"timestamp": "soon"})", false},
    });

    // An unknown type reads as none, the other fields as usual.
    const StreamMessageModel unknown =
        StreamMessageModel::fromJson(parse(R"({"type": "thinking", "pId": "p", "content": "x"})")).right();
    EXPECT_FALSE(unknown.type.has_value());
    EXPECT_EQ(unknown.pId, u"p"_s);
    // A type in the enum's set reads as that value, unlike "thinking" above.
    EXPECT_EQ(StreamMessageModel::fromJson(parse(R"({"type": "completed"})")).right().type,
              StreamMessageType::completed);
}

TEST(BotRecordsTest, BotsReadAndWriteOnlyWhatTheyCarry)
{
    // Bot ids must be strings, category and feature must be in their sets (feature in snake_case),
    // and suggestion order must be a number.
    expectReads<AssistantBotsResponseModel>({
        {R"({})", true},
        {R"({"data": [{"category": "support", "feature": "lesson_planning"}]})", true},
        {R"({"data": [{"category": "sales"}]})", false},
        {R"({"data": [{"feature": "lessonPlanning"}]})", false},
        {R"({"data": [{"id": 3}]})", false},
        {R"({"data": [{"createdAt": "never"}]})", false},
        {R"({"total": "2"})", false},
        {R"({"data": [{"suggestionMessages": [{"order": "1"}]}]})", false},
    });

    const AssistantBotsResponseModel response = AssistantBotsResponseModel::fromJson(parse(R"({
        "data": [{"id": "b1", "assistantName": "a", "category": "general", "isActive": true, "metadata": {},
                  "suggestionMessages": [{"id": "s", "title": "t", "order": 2.7, "assistantBotId": "b1"}],
                  "createdAt": "2026-01-01T00:00:00Z"}],
        "total": 1, "page": 1.0})"))
                                                    .right();
    // 2.7 reads as 2.
    EXPECT_EQ(response.data->first().suggestionMessages->first().order, 2);
    // The written JSON leaves out the bot's id and createdAt and the suggestion's id and
    // assistantBotId, although all were read. Page 1.0 is written as 1.
    EXPECT_EQ(response.toJson().toJson(),
              R"({"data":[{"assistantName":"a","category":"general","isActive":true,"metadata":{},)"
              R"("suggestionMessages":[{"title":"t","order":2}]}],"total":1,"page":1})");
    // EnumText prefixes the value with its enum's name.
    EXPECT_EQ(enumText(AssistantBotCategory::general), u"AssistantBotCategory.general"_s);
}

TEST(BotRecordsTest, FetchReturnsTheBotsOfTheLastBatch)
{
    AssistantBotModel a;
    a.id = u"a"_s;
    AssistantBotModel b;
    b.id = u"b"_s;
    AssistantBotsState state;
    EXPECT_TRUE(state.fetch().isEmpty());
    // Entries are written as bots, page, a third number and a batch key. Only the entries keyed k1
    // count, in list order: a, then b and a.
    state.assistantBots = {{{a}, 0, 0, u"k1"_s}, {{b}, 0, 0, u"k2"_s}, {{b, a}, 1, 0, u"k1"_s}};
    state.batchId = u"k1"_s;
    EXPECT_EQ(state.fetch(), (QList<AssistantBotModel>{a, b, a}));
    state.batchId.clear();
    state.assistantBots.append({{b}, 0, 0, u"default"_s});
    // With batchId cleared, only the entry keyed "default" adds its bots, so the k1 and k2 entries
    // drop out.
    EXPECT_EQ(state.fetch(), QList<AssistantBotModel>{b});
}
