/*
 * Checks how HTTP results are read into records. A failed request passes through with its error
 * unchanged. A successful answer is parsed as JSON and handed to a reader, for one record or for a
 * list. Every way the body can fail to read becomes an Unknown error with no response attached.
 * Empty or blank bodies and JSON null get one translated text, and unparsable bodies get another.
 * A shape or field the reader rejects fails with the reader's own text, which is also logged.
 * MessageCatcher collects the logged messages so the tests can look for those texts.
 */
#include "TestSupport.h"

#include "core/models/ErrorModel.h"
#include "shared/http/HttpReply.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Wraps a body as a successful response with no headers; the status is 200 unless given.
HttpResult answer(const QByteArray &body, int status = 200)
{
    return HttpResult::right(HttpResponse{status, {}, body});
}

} // namespace

TEST(HttpReply, AnswersThatDoNotReadFailWithOneSetOfTexts)
{
    // It must exist before the decodes below, since the cases are decoded while the table is
    // built.
    exam::testing::MessageCatcher messages;
    // An answer that is no JSON has a translated text; a record that does not
    // read fails with the reader's own text, which names what did not read,
    // and which is logged as well (`logged`).
    const struct
    {
        const char *name;
        HttpReply::Decoded<ErrorModel> decoded;
        QString expected;
        QString logged;
    } cases[] = {
        {"an empty body",
         HttpReply::decode<ErrorModel>(answer(""), &ErrorModel::fromJson),
         HttpReply::emptyAnswer(),
         {}},
        {"blanks only",
         HttpReply::decode<ErrorModel>(answer(" \n"), &ErrorModel::fromJson),
         HttpReply::emptyAnswer(),
         {}},
        {"JSON null",
         HttpReply::decode<ErrorModel>(answer("null"), &ErrorModel::fromJson),
         HttpReply::emptyAnswer(),
         {}},
        {"not JSON",
         HttpReply::decode<ErrorModel>(answer("<html>busy</html>"), &ErrorModel::fromJson),
         HttpReply::unreadableAnswer(),
         {}},
        {"cut short",
         HttpReply::decode<ErrorModel>(answer(R"({"message":)"), &ErrorModel::fromJson),
         HttpReply::unreadableAnswer(),
         {}},
        {"a list for an object", HttpReply::decode<ErrorModel>(answer("[{}]"), &ErrorModel::fromJson),
         u"Expected a JSON object"_s, u"Expected a JSON object"_s},
        {"a record that does not read",
         HttpReply::decode<ErrorModel>(answer(R"({"statusCode":"404"})"), &ErrorModel::fromJson),
         uR"(ErrorModel: "statusCode" is not a number)"_s, uR"(ErrorModel: "statusCode" is not a number)"_s},
    };
    // For each case, toResult turns the decode error into a plain text result carrying the same
    // text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.decoded.isLeft());
        EXPECT_EQ(c.decoded.left().text(), c.expected);
        // No response: a feature reading the server's own message finds none.
        EXPECT_EQ(c.decoded.left().kind, HttpError::Kind::Unknown);
        EXPECT_FALSE(c.decoded.left().response.has_value());
        EXPECT_EQ(HttpReply::toResult(c.decoded).left(), c.expected);
        // Only reader failures are expected in the log; the two fixed texts are not checked there.
        if (!c.logged.isEmpty())
            EXPECT_TRUE(messages.contains(c.logged));
    }

    const struct
    {
        const char *body;
        QString logged;
    } lists[] = {
        {R"({"message":"x"})", u"Expected a JSON list"_s},
        {R"([{"message":"x"}, 3])", u"Expected a JSON object in the list"_s},
        {R"([{"error":5}])", uR"(ErrorModel: "error" is not a text)"_s},
    };
    // decodeList needs a top-level array and an object for each element. The first element that
    // fails ends the whole decode with its text.
    for (const auto &c : lists) {
        EXPECT_EQ(HttpReply::decodeList<ErrorModel>(answer(c.body), &ErrorModel::fromJson).left().text(), c.logged);
        EXPECT_TRUE(messages.contains(c.logged)) << c.body;
    }
}

TEST(HttpReply, AFailedRequestKeepsItsError)
{
    // A 404 already counted as an error keeps its kind, its status and its own text through
    // decode; the body is never read.
    const HttpError refused = HttpError::badResponse(HttpResponse{404, {}, R"({"message":"not found"})"});
    const auto decoded = HttpReply::decode<ErrorModel>(HttpResult::left(refused), &ErrorModel::fromJson);
    ASSERT_TRUE(decoded.isLeft());
    EXPECT_EQ(decoded.left().kind, HttpError::Kind::BadResponse);
    EXPECT_EQ(decoded.left().status(), 404);
    EXPECT_EQ(decoded.left().text(), u"The server answered with status 404."_s);
    EXPECT_EQ(HttpReply::decodeList<ErrorModel>(HttpResult::left(HttpError::of(HttpError::Kind::Connection)),
                                                &ErrorModel::fromJson)
                  .left()
                  .text(),
              u"The server could not be reached."_s);
}

TEST(HttpReply, ReadableAnswersGiveTheirRecords)
{
    // Blanks around the JSON are accepted. The record's fields are message, error and statusCode,
    // in that order.
    const auto one = HttpReply::decode<ErrorModel>(answer(R"( {"message":"m","statusCode":500} )"),
                                                   &ErrorModel::fromJson);
    ASSERT_TRUE(one.isRight());
    EXPECT_EQ(one.right(), (ErrorModel{u"m"_s, std::nullopt, 500}));

    const auto list = HttpReply::decodeList<ErrorModel>(answer(R"([{"message":"a"},{"error":"b"}])"),
                                                        &ErrorModel::fromJson);
    ASSERT_TRUE(list.isRight());
    // Fields missing from a record stay empty rather than failing.
    EXPECT_EQ(list.right(), (QList<ErrorModel>{{u"a"_s, {}, {}}, {{}, u"b"_s, {}}}));
    EXPECT_TRUE(HttpReply::decodeList<ErrorModel>(answer("[]"), &ErrorModel::fromJson).right().isEmpty());

    // A reader of the whole value decides the shape itself.
    const auto count = HttpReply::decode<qsizetype>(
        answer("[1,2,3]"), [](const QJsonValue &value) { return success(value.toArray().size()); });
    EXPECT_EQ(count.right(), 3);
}
