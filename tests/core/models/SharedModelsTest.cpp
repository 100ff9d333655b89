/*
 * Tests reading, writing, equality and text output for the generic paged wrapper BaseModel and for
 * ErrorModel. The helpers in the anonymous namespace give BaseModel a reader, a writer and a
 * describer for a list of ints, which fromJson, toJson and toString take as callbacks. fromJson
 * returns a result whose right side holds the model and whose left side holds the failure text.
 */
#include "core/models/BaseModel.h"
#include "core/models/ErrorModel.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// An invalid JSON text, or one whose top level is not an object, gives an empty object here,
// because QJsonDocument::fromJson returns a null document.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// This is the data reader for BaseModel::fromJson. It fails for any value that is not an array.
// toInt turns elements that are not whole numbers into 0.
Result<QList<int>> readInts(const QJsonValue &value)
{
    if (!value.isArray())
        return failure<QList<int>>(u"data is not a list"_s);
    QList<int> out;
    for (const auto &element : value.toArray())
        out.append(element.toInt());
    return success(out);
}

// This is the inverse of readInts and keeps the order of the elements.
QJsonValue writeInts(const QList<int> &values)
{
    QJsonArray array;
    for (int v : values)
        array.append(v);
    return array;
}

// For example, {1, 2} gives "[1, 2]" and an empty list gives "[]".
QString describeInts(const QList<int> &values)
{
    QStringList texts;
    for (int v : values)
        texts.append(QString::number(v));
    return u"["_s + texts.join(u", "_s) + u"]"_s;
}

} // namespace

// A fractional total is cut toward zero: 12.9 gives 12 and -0.5 gives 0. A missing or null key
// gives nullopt rather than a failure. Null data gives nullopt, but [] gives an empty list.
TEST(BaseModel, Reading)
{
    const struct
    {
        const char *json;
        std::optional<qint64> total;
        std::optional<QList<int>> data;
    } cases[] = {
        {R"({"total": 12.9, "data": [1, 2]})", 12, QList<int>{1, 2}},
        {R"({"total": 3, "data": null})", 3, std::nullopt},
        {R"({"data": []})", std::nullopt, QList<int>{}},
        {R"({"total": null})", std::nullopt, std::nullopt},
        {R"({"total": -0.5, "data": [7]})", 0, QList<int>{7}},
    };
    for (const auto &c : cases) {
        auto model = BaseModel<QList<int>>::fromJson(parse(c.json), readInts);
        // Streaming the JSON names the failing row in the test output.
        ASSERT_TRUE(model.isRight()) << c.json;
        EXPECT_EQ(model.right().total, c.total) << c.json;
        EXPECT_EQ(model.right().data, c.data) << c.json;
    }
}

TEST(BaseModel, ReadingFailures)
{
    // A string total fails even when it holds digits.
    EXPECT_TRUE((BaseModel<QList<int>>::fromJson(parse(R"({"total": "12"})"), readInts).isLeft()));
    auto bad = BaseModel<QList<int>>::fromJson(parse(R"({"data": {"x": 1}})"), readInts);
    ASSERT_TRUE(bad.isLeft());
    // The reader's own message comes through unchanged as the failure.
    EXPECT_EQ(bad.left(), u"data is not a list"_s);
}

TEST(BaseModel, WritingEqualityAndText)
{
    // The values are total then data; the default model has both absent.
    const BaseModel<QList<int>> full{5, QList<int>{1, 2}};
    const BaseModel<QList<int>> empty{};
    EXPECT_EQ(full.toJson(writeInts), parse(R"({"total": 5, "data": [1, 2]})"));
    // Absent fields are still written, as null keys.
    EXPECT_EQ(empty.toJson(writeInts), parse(R"({"total": null, "data": null})"));
    auto back = BaseModel<QList<int>>::fromJson(full.toJson(writeInts), readInts);
    ASSERT_TRUE(back.isRight());
    EXPECT_EQ(back.right(), full);
    // Equality compares the list order as well as the total.
    EXPECT_NE(full, (BaseModel<QList<int>>{5, QList<int>{2, 1}}));
    EXPECT_NE(full, (BaseModel<QList<int>>{6, QList<int>{1, 2}}));
    // The first argument is the type name shown inside the angle brackets.
    EXPECT_EQ(full.toString(u"List<int>"_s, describeInts), u"BaseModel<List<int>>(total: 5, data: [1, 2])"_s);
    EXPECT_EQ(empty.toString(u"List<int>"_s, describeInts), u"BaseModel<List<int>>(total: null, data: null)"_s);
}

TEST(ErrorModel, ReadingWritingAndEquality)
{
    auto read = ErrorModel::fromJson(parse(R"({"message": "Not found", "error": "Not Found", "statusCode": 404.7})"));
    ASSERT_TRUE(read.isRight());
    const ErrorModel expected{u"Not found"_s, u"Not Found"_s, 404};
    EXPECT_EQ(read.right(), expected);
    EXPECT_EQ(read.right().toJson(), parse(R"({"message": "Not found", "error": "Not Found", "statusCode": 404})"));
    EXPECT_EQ(expected.toString(), u"ErrorModel(message: Not found, error: Not Found, statusCode: 404)"_s);

    // An empty model still writes all three keys.
    EXPECT_EQ(ErrorModel{}.toJson(), parse(R"({"message": null, "error": null, "statusCode": null})"));
    // fromMessage fills only the message; error and statusCode stay absent.
    EXPECT_EQ(ErrorModel::fromMessage(u"timed out"_s), (ErrorModel{u"timed out"_s, {}, {}}));
    EXPECT_NE(expected, expected.copyWith({}, {}, 500));
    EXPECT_TRUE(ErrorModel::fromJson(parse(R"({"statusCode": "404"})")).isLeft());
}
