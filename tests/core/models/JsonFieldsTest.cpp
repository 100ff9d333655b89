/*
 * Tests JsonFields, a reader that takes typed, optional values out of a QJsonObject and keeps its
 * first failure as a text prefixed by the record's name, together with the jsonout writers. Each
 * case in the table parses its JSON, makes a JsonFields named "Rec", runs one Read on field "v",
 * and compares either the value shown or the error. A read that failed must also come back empty.
 * Further tests cover the failure that stops all later reads, the lenient mode that never fails,
 * required fields, the readers for a whole answer, and output in field order with its text forms.
 */
#include "core/enums/ReportSeverity.h"
#include "core/enums/ReportType.h"
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Invalid JSON is reported with its text, but an empty object is still returned, so the case runs
// on and fails on its own expectations.
QJsonObject parse(const char *json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

// A nested record for the cases: {"n": integer}.
Result<qint64> readInner(const QJsonObject &json)
{
    JsonFields fields(json, u"Inner"_s);
    const std::optional<qint64> n = fields.integer(u"n"_s);
    return fields.result(n.value_or(0));
}

// What a read gave, as a text: "empty" when the field was left empty.
template<typename T>
QString shown(const std::optional<T> &value)
{
    if (!value)
        return u"empty"_s;
    if constexpr (std::is_same_v<T, QDateTime>)
        return jsonout::dateText(*value);
    else if constexpr (std::is_same_v<T, QStringList>)
        return value->join(u'|');
    else if constexpr (std::is_same_v<T, QList<qint64>>) {
        QStringList texts;
        for (qint64 item : *value)
            texts.append(QString::number(item));
        return texts.join(u'|');
    } else if constexpr (std::is_enum_v<T>)
        return enumWire(*value);
    else
        return QString::fromUtf8(jsonout::value(*value).toJson());
}

using Read = std::function<QString(JsonFields &)>;

// Each Read reads field "v" as one kind. boundedInteger allows 0 to 10 inclusive, so 10 is read
// and 11 is out of range.
const Read integer = [](JsonFields &f) { return shown(f.integer(u"v"_s)); };
const Read boundedInteger = [](JsonFields &f) { return shown(f.integer(u"v"_s, 0, 10)); };
const Read text = [](JsonFields &f) { return shown(f.text(u"v"_s)); };
const Read boolean = [](JsonFields &f) { return shown(f.boolean(u"v"_s)); };
const Read date = [](JsonFields &f) { return shown(f.date(u"v"_s)); };
const Read object = [](JsonFields &f) { return shown(f.object(u"v"_s)); };
const Read any = [](JsonFields &f) { return shown(f.any(u"v"_s)); };
const Read texts = [](JsonFields &f) { return shown(f.texts(u"v"_s)); };
const Read severity = [](JsonFields &f) { return shown(f.enumeration<ReportSeverity>(u"v"_s)); };
const Read reportType = [](JsonFields &f) { return shown(f.enumeration<ReportType>(u"v"_s)); };
const Read record = [](JsonFields &f) { return shown(f.record<qint64>(u"v"_s, readInner)); };
const Read records = [](JsonFields &f) { return shown(f.records<qint64>(u"v"_s, readInner)); };

struct Case
{
    const char *name;
    const char *json;
    Read read;
    QString expected; // the value read, or the failure text
};

} // namespace

TEST(JsonFields, EveryKindReadsItsValuesAndRefusesTheOthersWithOneText)
{
    // Some worked values: 12.9 gives 12 and -3.7 gives -3, both cut toward zero. -2^63 fits both a
    // double and a qint64, while 2^63 is the first value past the range. 10:00+03:30 becomes
    // 06:30Z. An object comes out with its keys in the sorted order QJsonObject keeps. An enum
    // text that is not in the table fails with a message that has no "Rec:" prefix, while an
    // unknown ReportType text reads as other. Errors from nested reads add a path, as "v": Inner:
    // or "v"[1].
    const Case cases[] = {
        {"a fraction is dropped", R"({"v": 12.9})", integer, u"12"_s},
        {"toward zero", R"({"v": -3.7})", integer, u"-3"_s},
        {"null is empty", R"({"v": null})", integer, u"empty"_s},
        {"missing is empty", R"({})", integer, u"empty"_s},
        {"a text of digits is no number", R"({"v": "12"})", integer, uR"(Rec: "v" is not a number)"_s},
        {"a boolean is no number", R"({"v": true})", integer, uR"(Rec: "v" is not a number)"_s},
        {"the largest integer a double holds", R"({"v": -9223372036854775808})", integer, u"-9223372036854775808"_s},
        {"2^63 is past the range", R"({"v": 9223372036854775808})", integer, uR"(Rec: "v" is out of range)"_s},
        {"far past the range", R"({"v": 1e300})", integer, uR"(Rec: "v" is out of range)"_s},
        {"far below the range", R"({"v": -1e300})", integer, uR"(Rec: "v" is out of range)"_s},
        {"inside the field's range", R"({"v": 10})", boundedInteger, u"10"_s},
        {"below the field's range", R"({"v": -1})", boundedInteger, uR"(Rec: "v" is out of range)"_s},
        {"above the field's range", R"({"v": 11})", boundedInteger, uR"(Rec: "v" is out of range)"_s},
        {"a text", R"({"v": "x"})", text, u"\"x\""_s},
        {"a number is no text", R"({"v": 5})", text, uR"(Rec: "v" is not a text)"_s},
        {"a boolean", R"({"v": false})", boolean, u"false"_s},
        {"a text is no boolean", R"({"v": "true"})", boolean, uR"(Rec: "v" is not a boolean)"_s},
        {"a number is no boolean", R"({"v": 1})", boolean, uR"(Rec: "v" is not a boolean)"_s},
        {"a UTC date", R"({"v": "2025-01-01T10:00:00Z"})", date, u"2025-01-01T10:00:00.000Z"_s},
        {"an offset turns into UTC", R"({"v": "2025-01-01T10:00:00+03:30"})", date, u"2025-01-01T06:30:00.000Z"_s},
        {"no zone stays local", R"({"v": "2025-01-01T10:00:00.250"})", date, u"2025-01-01T10:00:00.250"_s},
        {"a text that is no date", R"({"v": "yesterday"})", date, uR"(Rec: "v" is not an ISO-8601 date text)"_s},
        {"a number is no date", R"({"v": 12})", date, uR"(Rec: "v" is not an ISO-8601 date text)"_s},
        {"an object as received", R"({"v": {"b": 1, "a": [true]}})", object, uR"({"a":[true],"b":1})"_s},
        {"a list is no object", R"({"v": [1]})", object, uR"(Rec: "v" is not an object)"_s},
        {"any value as received", R"({"v": [1, "x"]})", any, uR"([1,"x"])"_s},
        {"any but null", R"({"v": null})", any, u"empty"_s},
        {"a list of texts", R"({"v": ["a", "b"]})", texts, u"a|b"_s},
        {"an element that is no text", R"({"v": ["a", 2]})", texts, uR"(Rec: "v"[1] is not a text)"_s},
        {"a text is no list", R"({"v": "a,b"})", texts, uR"(Rec: "v" is not a list)"_s},
        {"an enum by its wire text", R"({"v": "high"})", severity, u"high"_s},
        {"an enum text outside the table", R"({"v": "HIGH"})", severity,
         u"`HIGH` is not one of the supported values: low, medium, high, critical"_s},
        {"an enum with a value for unknown texts", R"({"v": "something_new"})", reportType, u"other"_s},
        {"a nested record", R"({"v": {"n": 4}})", record, u"4"_s},
        {"a nested record that is no object", R"({"v": 5})", record, uR"(Rec: "v" is not an object)"_s},
        {"a nested record that fails", R"({"v": {"n": "x"}})", record, uR"(Rec: "v": Inner: "n" is not a number)"_s},
        {"a list of records", R"({"v": [{"n": 1}, {"n": 2}]})", records, u"1|2"_s},
        {"an element that is no object", R"({"v": [{"n": 1}, 3]})", records, uR"(Rec: "v"[1] is not an object)"_s},
        {"an element that fails", R"({"v": [{"n": 1}, {"n": true}]})", records,
         uR"(Rec: "v"[1]: Inner: "n" is not a number)"_s},
    };
    // On success the value read is compared. On failure the error is compared, and the value must
    // also be empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JsonFields fields(parse(c.json), u"Rec"_s);
        const QString read = c.read(fields);
        EXPECT_EQ(fields.ok() ? read : fields.error(), c.expected);
        if (!fields.ok())
            EXPECT_EQ(read, u"empty"_s);
    }
}

TEST(JsonFields, TheFirstFailureStopsTheReading)
{
    // Once "a" has failed, every later read comes back empty, even the readable "c", and the error
    // stays the first one.
    JsonFields fields(parse(R"({"a": "x", "b": "y", "c": "fine"})"), u"Rec"_s);
    EXPECT_FALSE(fields.integer(u"a"_s));
    EXPECT_FALSE(fields.integer(u"b"_s));
    EXPECT_FALSE(fields.text(u"c"_s)); // readable, but the record has failed
    EXPECT_EQ(fields.error(), uR"(Rec: "a" is not a number)"_s);
    // After a failure, result discards the value passed to it and carries the error.
    EXPECT_EQ(fields.result(5).left(), fields.error());

    JsonFields good(parse(R"({"a": 1})"), u"Rec"_s);
    const std::optional<qint64> a = good.integer(u"a"_s);
    // result also accepts the optional that a read returned, and gives its value.
    EXPECT_EQ(good.result(a).right(), 1);
}

TEST(JsonFields, TheLenientModeLeavesWrongKindsEmptyAndNeverFails)
{
    // In lenient mode, a value of the wrong kind and a missing required field both give an empty
    // read without recording an error. ok therefore stays true, and result gives its value.
    JsonFields fields(parse(R"({"n": "12", "t": 5, "b": "yes", "e": "HIGH", "r": 7, "l": {"n": 1}, "ok": "x"})"),
                      u"Rec"_s, JsonFields::Mode::Lenient);
    EXPECT_FALSE(fields.integer(u"n"_s));
    EXPECT_FALSE(fields.text(u"t"_s));
    EXPECT_FALSE(fields.boolean(u"b"_s));
    EXPECT_FALSE(fields.enumeration<ReportSeverity>(u"e"_s));
    EXPECT_FALSE(fields.record<qint64>(u"r"_s, readInner));
    EXPECT_FALSE(fields.records<qint64>(u"l"_s, readInner));
    EXPECT_FALSE(fields.require(u"missing"_s));
    EXPECT_EQ(fields.text(u"ok"_s), u"x"_s);
    EXPECT_TRUE(fields.ok());
    EXPECT_TRUE(fields.result(0).isRight());
}

TEST(JsonFields, RequiredFieldsFailWhenMissingOrNull)
{
    // 0 and "" count as present. Only null or a missing field gives the "is missing" error, and
    // the error text stays empty while the record is fine.
    const struct
    {
        const char *json;
        QString error; // empty: the field is there
    } cases[] = {
        {R"({"v": 0})", {}},
        {R"({"v": ""})", {}},
        {R"({"v": null})", uR"(Rec: "v" is missing)"_s},
        {R"({})", uR"(Rec: "v" is missing)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        JsonFields fields(parse(c.json), u"Rec"_s);
        EXPECT_EQ(fields.require(u"v"_s), c.error.isEmpty());
        EXPECT_EQ(fields.error(), c.error);
    }
}

TEST(JsonFields, WholeAnswersOfTheWrongShapeFail)
{
    // These readers take a whole answer rather than one field, and their own errors carry no
    // record name.
    const QJsonValue list = QJsonDocument::fromJson(R"([{"n": 1}, {"n": 2}])").array();
    EXPECT_EQ(readObjectList<qint64>(list, readInner).right(), (QList<qint64>{1, 2}));
    EXPECT_EQ(readObjectValue<qint64>(QJsonObject{{u"n"_s, 3}}, readInner).right(), 3);

    const struct
    {
        Result<QList<qint64>> read;
        QString expected;
    } cases[] = {
        {readObjectList<qint64>(QJsonObject(), readInner), u"Expected a JSON list"_s},
        {readObjectList<qint64>(QJsonArray{QJsonObject(), 2}, readInner), u"Expected a JSON object in the list"_s},
        {readObjectList<qint64>(QJsonArray{QJsonObject{{u"n"_s, u"x"_s}}}, readInner),
         uR"(Inner: "n" is not a number)"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.read.left(), c.expected);
    EXPECT_EQ(readObjectValue<qint64>(QJsonArray(), readInner).left(), u"Expected a JSON object"_s);
}

TEST(JsonOut, FieldsAreWrittenInTheirOrderAndTextFormsFollowIt)
{
    // A UTC time with 60 ms, which must be written as .060Z.
    const QDateTime utc(QDate(2025, 1, 2), QTime(3, 4, 5, 60), Qt::UTC);
    // OrderedJson keeps the order in which fields were inserted, as z before date and y before x
    // show. An empty optional is written as null, a UTC date gets Z, and a local date gets no
    // zone.
    const json::OrderedJson fields = json::OrderedJson::object({
        {u"z"_s, jsonout::value(std::optional<qint64>(7))},
        {u"empty"_s, jsonout::value(std::optional<QString>())},
        {u"date"_s, jsonout::value(utc)},
        {u"local"_s, jsonout::value(QDateTime(QDate(2025, 1, 2), QTime(3, 4), Qt::LocalTime))},
        {u"severity"_s, jsonout::value(std::optional(ReportSeverity::HIGH))},
        {u"texts"_s, jsonout::value(QStringList{u"a"_s, u"b"_s})},
        {u"nested"_s, json::OrderedJson::object({{u"y"_s, 1}, {u"x"_s, u"t"_s}})},
    });
    EXPECT_EQ(fields.toJson(), R"({"z":7,"empty":null,"date":"2025-01-02T03:04:05.060Z",)"
                               R"("local":"2025-01-02T03:04:00.000","severity":"high","texts":["a","b"],)"
                               R"("nested":{"y":1,"x":"t"}})");
    // presentOnly drops the entry that is null and keeps the others in their order.
    EXPECT_EQ(jsonout::presentOnly(fields).keys(),
              (QStringList{u"z"_s, u"date"_s, u"local"_s, u"severity"_s, u"texts"_s, u"nested"_s}));
    // recordText writes Name(key: value, ...) with plain values unquoted, and with lists and
    // objects as compact JSON.
    EXPECT_EQ(jsonout::recordText(u"Rec"_s, fields),
              uR"(Rec(z: 7, empty: null, date: 2025-01-02T03:04:05.060Z, local: 2025-01-02T03:04:00.000, )"
              uR"(severity: high, texts: ["a","b"], nested: {"y":1,"x":"t"}))"_s);
}
