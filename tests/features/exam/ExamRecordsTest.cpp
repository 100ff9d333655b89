/*
 * Tests how exam records are read, judged against a clock and written. Reading goes through
 * ExamModel::fromJson and readObjectList, where one mistyped value anywhere fails the whole
 * result. Status checks rebase a server clock to a wall-clock reading while the fixture pins
 * DateHelper's offset. Writing checks that toJson emits fields in declaration order at every
 * level, and that reading back what was written gives an equal record with an equal hash.
 */
#include "ManualClock.h"

#include "core/helpers/DateHelper.h"
#include "core/models/JsonFields.h"
#include "core/time/ServerClock.h"
#include "features/exam/data/ExamModel.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace std::chrono_literals;

namespace {

QJsonObject parse(const char *json)
{
    // Malformed text or a non-object document gives an empty object, which reads as an exam with
    // every field absent.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A record's written form as Qt reads it back (key order aside).
template<typename Record>
QJsonObject written(const Record &record)
{
    // Converts the record's serialised form into a QJsonObject, so comparisons go by content
    // rather than by text.
    return record.toJson().toJsonValue().toObject();
}

ExamModel examOf(const char *json)
{
    // A read failure is reported with its message, and a default record is returned so the calling
    // test can go on.
    const Result<ExamModel> read = ExamModel::fromJson(parse(json));
    EXPECT_TRUE(read.isRight()) << (read.isLeft() ? read.left().toStdString() : "");
    return read.isRight() ? read.right() : ExamModel{};
}

// Server wall-clock readings carried in UTC-marked values.
QDateTime wall(const char *text)
{
    // setTimeSpec keeps the written hour and only relabels it as UTC, so "14:00" stands for 14:00
    // on the server's wall clock.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

class ExamStatusRules : public ::testing::Test
{
protected:
    // The server's zone is 3:30 east of UTC.
    void SetUp() override
    {
        // 12600 seconds is 3.5 hours, so a date of 10:00Z compares as 13:30 on the server's wall
        // clock.
        DateHelper::setOffsetSource([] { return std::chrono::seconds(12600); });
    }
    void TearDown() override { DateHelper::setOffsetSource({}); }
};

} // namespace

TEST_F(ExamStatusRules, TableOverTheInjectedClock)
{
    // Window 10:00Z..12:00Z is 13:30..15:30 on the server's wall clock.
    const char *window = R"({"startDate":"2025-01-01T10:00:00Z","endDate":"2025-01-01T12:00:00Z"})";
    const char *ended =
        R"({"startDate":"2025-01-01T10:00:00Z","endDate":"2025-01-01T12:00:00Z","usersTime":[{"endTime":"2025-01-01T10:30:00Z"}]})";
    const char *openAttempt =
        R"({"startDate":"2025-01-01T10:00:00Z","endDate":"2025-01-01T12:00:00Z","usersTime":[{"startTime":"2025-01-01T10:30:00Z"}]})";
    const char *noStart = R"({"endDate":"2025-01-01T12:00:00Z"})";
    const char *noEnd = R"({"startDate":"2025-01-01T10:00:00Z"})";
    const char *localDates = R"({"startDate":"2025-01-01T10:00:00","endDate":"2025-01-01T12:00:00"})";
    struct Case
    {
        const char *name;
        const char *json;
        const char *now;
        bool active, upcoming, completed;
        std::optional<std::chrono::milliseconds> remaining;
    };
    // The bounds are exclusive: at exactly the start or the end, an exam is neither active,
    // upcoming nor completed. An ended attempt makes an exam completed even before its window,
    // while an open attempt leaves it active. remainingTime counts down to the start: 12:00 wall
    // is 90 minutes before the 13:30 start, and once the start has passed it is 0. It is absent
    // whenever either date is missing. Dates without a zone are taken as wall-clock times, so
    // 11:00 falls inside 10:00..12:00.
    const Case cases[] = {
        {"inside the window", window, "2025-01-01T14:00:00", true, false, false, 0ms},
        {"before the window", window, "2025-01-01T12:00:00", false, true, false, 90min},
        {"after the window", window, "2025-01-01T16:00:00", false, false, true, 0ms},
        {"exactly at the start", window, "2025-01-01T13:30:00", false, false, false, 0ms},
        {"exactly at the end", window, "2025-01-01T15:30:00", false, false, false, 0ms},
        {"an ended attempt inside the window", ended, "2025-01-01T14:00:00", false, false, true, 0ms},
        {"an ended attempt before the start", ended, "2025-01-01T12:00:00", false, true, true, 90min},
        {"an attempt still running", openAttempt, "2025-01-01T14:00:00", true, false, false, 0ms},
        {"no start date", noStart, "2025-01-01T14:00:00", false, false, false, std::nullopt},
        {"no start date, after the end", noStart, "2025-01-01T16:00:00", false, false, true, std::nullopt},
        {"no end date", noEnd, "2025-01-01T14:00:00", false, false, false, std::nullopt},
        {"no end date, before the start", noEnd, "2025-01-01T12:00:00", false, true, false, std::nullopt},
        {"dates without a zone are not shifted", localDates, "2025-01-01T11:00:00", true, false, false, 0ms},
        {"local dates, before the start", localDates, "2025-01-01T09:59:00", false, true, false, 1min},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExamModel model = examOf(c.json);
        // A fresh device and server clock for each case keep one case's rebasing out of the next.
        exam::testing::ManualClock device;
        ServerClock clock(&device);
        clock.rebase(wall(c.now), 0);
        EXPECT_EQ(model.isActive(clock), c.active);
        EXPECT_EQ(model.isUpcoming(clock), c.upcoming);
        EXPECT_EQ(model.isCompleted(clock), c.completed);
        EXPECT_EQ(model.remainingTime(clock), c.remaining);
    }
}

TEST(ExamRecordsReading, NumbersTruncateAndWrongTypesFailTheWholeList)
{
    // Fractions are cut toward zero, 45.9 to 45 and -2.5 to -2, and JSON null reads the same as an
    // absent key.
    EXPECT_EQ(examOf(R"({"duration":45.9})").duration, 45);
    EXPECT_EQ(examOf(R"({"duration":-2.5})").duration, -2);
    EXPECT_EQ(examOf(R"({"duration":null,"title":null})"), ExamModel{});

    // Each document has one wrong value at some depth: a string for a number, an unreadable or
    // numeric date, a non-boolean flag, a non-object entry in a list, or an object where a list
    // belongs.
    const char *bad[] = {
        R"([{"id":1},{"duration":"45"}])",
        R"([{"title":5}])",
        R"([{"startDate":"yesterday"}])",
        R"([{"startDate":12}])",
        R"([{"usersTime":[{"endTime":"2025-13-45T00:00:00Z"}]}])",
        R"([{"questionDetails":[{"question":{"answers":[{"isCorrect":"yes"}]}}]}])",
        R"([{"groups":[{"id":1}, 3]}])",
        R"([{"creator":"someone"}])",
        R"([7])",
        R"({"id":1})",
    };
    for (const char *json : bad) {
        SCOPED_TRACE(json);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // The last document is an object, so readObjectList itself must turn down a value that is
        // not an array.
        const Result<QList<ExamModel>> read = readObjectList<ExamModel>(
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), &ExamModel::fromJson);
        EXPECT_TRUE(read.isLeft());
    }
}

TEST(ExamRecordsReading, DatesKeepTheirFrame)
{
    // A Z suffix and an explicit offset both read into UTC, so 10:00+03:30 becomes 06:30 UTC. A
    // date with no zone stays local and is written back without a suffix, keeping its
    // milliseconds.
    const ExamModel model = examOf(R"({"startDate":"2025-01-01T10:00:00Z","endDate":"2025-01-01T10:00:00+03:30",
                                     "createdAt":"2025-01-01T10:00:00.250"})");
    EXPECT_EQ(model.startDate->timeSpec(), Qt::UTC);
    EXPECT_EQ(model.endDate->timeSpec(), Qt::UTC);
    EXPECT_EQ(model.endDate->time(), QTime(6, 30));
    EXPECT_EQ(model.createdAt->timeSpec(), Qt::LocalTime);
    const QJsonObject json = written(model);
    EXPECT_EQ(json.value("startDate").toString(), QStringLiteral("2025-01-01T10:00:00.000Z"));
    EXPECT_EQ(json.value("createdAt").toString(), QStringLiteral("2025-01-01T10:00:00.250"));
}

TEST(ExamRecordsWriting, AbsentFieldsAndRoundTrip)
{
    ExamModel onlyId;
    onlyId.id = 3;
    const QJsonObject json = written(onlyId);
    // An exam with only an id still writes all 15 keys, 14 of them null. An attempt record, by
    // contrast, writes only the field that is set.
    EXPECT_EQ(json.size(), 15);
    int nulls = 0;
    for (auto it = json.begin(); it != json.end(); ++it)
        nulls += it.value().isNull() ? 1 : 0;
    EXPECT_EQ(nulls, 14);

    ExamUserTimeModel attempt;
    attempt.endTime = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(written(attempt), (QJsonObject{{"endTime", "2025-01-01T09:00:00.000Z"}}));

    const char *full = R"({"id":9,"title":"خیاطی","startDate":"2025-01-01T10:00:00.000Z","duration":90,
        "questionDetails":[{"id":1,"exam":"9","score":2,"question":{"id":4,"title":"q","attachment":{"a":[1,2]},
          "answers":[{"id":5,"text":"x","question":{"any":true},"isCorrect":true}],"questionDetails":["a","b"]}}],
        "creator":{"id":2,"firstName":"A"},"groups":[{"title":"a"},{"title":"b"}],"usersTime":[{"id":1,"status":"started"}]})";
    // Reading the serialised bytes back gives an equal record with the same hash. A free-form
    // value such as the answer's nested question object is kept as raw JSON.
    const ExamModel first = examOf(full);
    const ExamModel again = examOf(first.toJson().toJson().constData());
    EXPECT_EQ(first, again) << first.toString().toStdString() << "\n" << again.toString().toStdString();
    EXPECT_EQ(qHash(first), qHash(examOf(full)));
    EXPECT_EQ(first.questionDetails->first().question->answers->first().question,
              QJsonValue(QJsonObject{{"any", true}}));

    ExamModel reordered = first;
    // List order counts: swapping two groups makes the records unequal.
    std::swap((*reordered.groups)[0], (*reordered.groups)[1]);
    EXPECT_NE(first, reordered);
    // toString lists fields in order and prints null for absent ones, with the text kept as read.
    EXPECT_TRUE(first.toString().startsWith(QStringLiteral("ExamModel(id: 9, title: خیاطی, description: null, ")));
}

TEST(ExamRecordsWriting, KeysComeInFieldOrderAtEveryLevel)
{
    ExamModel onlyId;
    onlyId.id = 3;
    EXPECT_EQ(onlyId.toJson().toJson(),
              R"({"id":3,"title":null,"description":null,"startDate":null,"endDate":null,"duration":null,)"
              R"("totalScore":null,"passingScore":null,"questionDetails":null,"createdAt":null,"updatedAt":null,)"
              R"("creator":null,"deletedAt":null,"groups":null,"usersTime":null})");

    // Input keys arrive out of order at every level. Output follows field order. Question and
    // answer records write null for absent keys, while group and attempt records write only the
    // keys they have.
    const ExamModel exam = examOf(R"({"usersTime":[{"updatedAt":"2025-01-01T09:00:00Z","status":"started","id":1}],
        "groups":[{"title":"g","groupLevel":"ADMIN"}],
        "questionDetails":[{"score":2,"question":{"title":"q","answers":[{"text":"x","id":5}],"id":4},"id":1}],
        "title":"t","id":9})");
    EXPECT_EQ(exam.toJson().toJson(),
              R"({"id":9,"title":"t","description":null,"startDate":null,"endDate":null,"duration":null,)"
              R"("totalScore":null,"passingScore":null,"questionDetails":[{"id":1,"exam":null,)"
              R"("question":{"id":4,"title":"q","description":null,"attachment":null,)"
              R"("answers":[{"id":5,"text":"x","question":null,"attachment":null,"isCorrect":null,)"
              R"("description":null,"percentage":null,"createdAt":null,"updatedAt":null}],)"
              R"("duration":null,"type":null,"currentAnswer":null,"difficulty":null,"creator":null,)"
              R"("questionDetails":null,"createdAt":null,"updatedAt":null},"score":2,"duration":null}],)"
              R"("createdAt":null,"updatedAt":null,"creator":null,"deletedAt":null,)"
              R"("groups":[{"title":"g","groupLevel":"ADMIN"}],)"
              R"("usersTime":[{"id":1,"status":"started","updatedAt":"2025-01-01T09:00:00.000Z"}]})");
}
