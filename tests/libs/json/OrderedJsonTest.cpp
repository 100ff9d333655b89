/*
 * Tests OrderedJson, a JSON value whose objects keep their members in insertion order. The checks
 * cover its compact toJson text for each kind of value, its agreement with QJsonDocument when that
 * text is parsed back, and reading members and strings back out. Cases give the exact expected
 * bytes, so any change in number formatting, escaping or member order fails at once.
 */
#include "json/OrderedJson.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using exam::json::OrderedJson;

TEST(OrderedJsonTest, WritesValuesCompactlyInInsertionOrder)
{
    OrderedJson replaced = OrderedJson::object({{"b", 1}, {"a", 2}});
    replaced.insert("b", "again"); // keeps its place

    struct Case
    {
        OrderedJson value;
        QByteArray expected;
    };
    const Case cases[] = {
        {OrderedJson(), "null"},
        {OrderedJson(true), "true"},
        {OrderedJson(false), "false"},
        {OrderedJson(42), "42"},
        {OrderedJson(qint64(-9007199254740993)), "-9007199254740993"},
        {OrderedJson(1.5), "1.5"},
        {OrderedJson(0.1), "0.1"},
        {OrderedJson(1e21), "1e+21"},
        {OrderedJson(std::numeric_limits<double>::quiet_NaN()), "null"},
        {OrderedJson(""), R"("")"},
        {OrderedJson("quote \" back \\ slash / tab\t nl\n cr\r bs\b ff\f bell\x07"),
         R"("quote \" back \\ slash / tab\t nl\n cr\r bs\b ff\f bell\u0007")"},
        {OrderedJson(QString::fromUtf8("سلام، دنیا 😀")), R"("سلام، دنیا 😀")"},
        {OrderedJson::object(), "{}"},
        {OrderedJson::array(), "[]"},
        {OrderedJson::object({{"token", "t"}, {"user-agent", "ua"}, {"Platform", "linux"}, {"Device-Name", "pc"}}),
         R"({"token":"t","user-agent":"ua","Platform":"linux","Device-Name":"pc"})"},
        {replaced, R"({"b":"again","a":2})"},
        {OrderedJson::array({1, "x", OrderedJson::object({{"z", nullptr}, {"a", OrderedJson::array()}})}),
         R"([1,"x",{"z":null,"a":[]}])"},
        {OrderedJson(QJsonDocument::fromJson(R"({"z":1,"a":[true,2.5,"s"]})").object()),
         R"({"a":[true,2.5,"s"],"z":1})"},
    };
    // The expected text is streamed too, so a failure names its case.
    for (const Case &c : cases)
        EXPECT_EQ(c.value.toJson(), c.expected) << c.expected.constData();
}

TEST(OrderedJsonTest, AgreesWithQtOnWhatItWrites)
{
    const OrderedJson value = OrderedJson::object({
        {"n", 3},
        {"d", -0.25},
        {"s", QString::fromUtf8("متن\u0001\"")},
        {"l", OrderedJson::array({false, nullptr, qint64(1) << 40})},
    });
    // Round trip through Qt's parser: the parsed object must equal the value's own QJsonValue
    // conversion. keys() must still report insertion order, which a QJsonObject would not keep.
    const QJsonDocument parsed = QJsonDocument::fromJson(value.toJson());
    ASSERT_TRUE(parsed.isObject());
    EXPECT_EQ(parsed.object(), value.toJsonValue().toObject());
    EXPECT_EQ(value.keys(), (QStringList{"n", "d", "s", "l"}));
}

TEST(OrderedJsonTest, MembersAndTextsCanBeReadBack)
{
    const OrderedJson value = OrderedJson::object({{"t", "text"}, {"n", 1}, {"o", OrderedJson::object({{"x", 2}})}});
    ASSERT_EQ(value.members().size(), 3u);
    EXPECT_EQ(value.members()[0].first, "t");
    EXPECT_TRUE(value.members()[0].second.isString());
    EXPECT_EQ(value.members()[0].second.toString(), "text");
    EXPECT_FALSE(value.members()[1].second.isString());
    // A member that is not a string reads back as an empty QString, not as its number in text.
    EXPECT_EQ(value.members()[1].second.toString(), QString());
    EXPECT_EQ(value.members()[2].second.toJson(), R"({"x":2})");
    // An array has no named members, so members() is empty for it.
    EXPECT_TRUE(OrderedJson::array({1}).members().empty());
}
