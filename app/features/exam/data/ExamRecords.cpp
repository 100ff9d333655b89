// Reading, writing and text forms of the exam records.
#include "core/helpers/DateHelper.h"
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"
#include "features/exam/data/ExamModel.h"
#include "features/exam/domain/ExamClock.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Wall-clock fields of a reading, compared as plain calendar times.
QDateTime wallClock(const QDateTime &value)
{
    // Keeps the date and time fields but relabels them as UTC, which drops the zone. For example,
    // 09:00 at UTC+7 becomes 09:00 UTC, so readings are compared by their calendar values alone.
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

QDateTime localWall(const QDateTime &serverDate)
{
    // The server date is first converted to local time and then its wall fields are taken. This
    // puts exam dates on the same scale as ExamWindow::reading puts the clock.
    return wallClock(DateHelper::toLocalTime(serverDate));
}

// Every field in field order, absent ones as null: the written form of the
// records that write all their keys, and the text form of all of them.
json::OrderedJson fieldsOf(const AnswerModel &m)
{
    using jsonout::value;
    // toJson, toString and qHash all go through this list. A field added to the struct but not
    // listed here would be neither written, shown nor hashed.
    return json::OrderedJson::object({
        {u"id"_s, value(m.id)},
        {u"text"_s, value(m.text)},
        {u"question"_s, value(m.question)},
        {u"attachment"_s, value(m.attachment)},
        {u"isCorrect"_s, value(m.isCorrect)},
        {u"description"_s, value(m.description)},
        {u"percentage"_s, value(m.percentage)},
        {u"createdAt"_s, value(m.createdAt)},
        {u"updatedAt"_s, value(m.updatedAt)},
    });
}

json::OrderedJson fieldsOf(const QuestionModel &m)
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"id"_s, value(m.id)},
        {u"title"_s, value(m.title)},
        {u"description"_s, value(m.description)},
        {u"attachment"_s, value(m.attachment)},
        {u"answers"_s, value(m.answers)},
        {u"duration"_s, value(m.duration)},
        {u"type"_s, value(m.type)},
        {u"currentAnswer"_s, value(m.currentAnswer)},
        {u"difficulty"_s, value(m.difficulty)},
        {u"creator"_s, value(m.creator)},
        {u"questionDetails"_s, value(m.questionDetails)},
        {u"createdAt"_s, value(m.createdAt)},
        {u"updatedAt"_s, value(m.updatedAt)},
    });
}

json::OrderedJson fieldsOf(const QuestionDetailModel &m)
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"id"_s, value(m.id)},
        {u"exam"_s, value(m.exam)},
        {u"question"_s, value(m.question)},
        {u"score"_s, value(m.score)},
        {u"duration"_s, value(m.duration)},
    });
}

json::OrderedJson fieldsOf(const ExamUserTimeModel &m)
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"id"_s, value(m.id)},
        {u"examId"_s, value(m.examId)},
        {u"userId"_s, value(m.userId)},
        {u"startTime"_s, value(m.startTime)},
        {u"endTime"_s, value(m.endTime)},
        {u"totalTime"_s, value(m.totalTime)},
        {u"status"_s, value(m.status)},
        {u"completedBy"_s, value(m.completedBy)},
        {u"reason"_s, value(m.reason)},
        {u"createdAt"_s, value(m.createdAt)},
        {u"updatedAt"_s, value(m.updatedAt)},
    });
}

// The key order here is the order toJson writes, so it also decides the text that qHash hashes.
json::OrderedJson fieldsOf(const ExamModel &m)
{
    using jsonout::value;
    return json::OrderedJson::object({
        {u"id"_s, value(m.id)},
        {u"title"_s, value(m.title)},
        {u"description"_s, value(m.description)},
        {u"startDate"_s, value(m.startDate)},
        {u"endDate"_s, value(m.endDate)},
        {u"duration"_s, value(m.duration)},
        {u"totalScore"_s, value(m.totalScore)},
        {u"passingScore"_s, value(m.passingScore)},
        {u"questionDetails"_s, value(m.questionDetails)},
        {u"createdAt"_s, value(m.createdAt)},
        {u"updatedAt"_s, value(m.updatedAt)},
        {u"creator"_s, value(m.creator)},
        {u"deletedAt"_s, value(m.deletedAt)},
        {u"groups"_s, value(m.groups)},
        {u"usersTime"_s, value(m.usersTime)},
    });
}

// Hashes the serialized JSON. Records equal in every listed field give the same text and therefore
// the same hash.
size_t hashJson(const json::OrderedJson &json, size_t seed)
{
    return qHash(json.toJson(), seed);
}

} // namespace

// --- AnswerModel -----------------------------------------------------------

Result<AnswerModel> AnswerModel::fromJson(const QJsonObject &json)
{
    // Every reader call below reads one key. result() then decides, from what those reads found,
    // whether m or a failure is returned.
    JsonFields r(json, u"AnswerModel"_s);
    AnswerModel m;
    m.id = r.integer(u"id"_s);
    m.text = r.text(u"text"_s);
    // The question is kept as whatever JSON value arrived, without checking its type.
    m.question = r.any(u"question"_s);
    m.attachment = r.object(u"attachment"_s);
    m.isCorrect = r.boolean(u"isCorrect"_s);
    m.description = r.text(u"description"_s);
    m.percentage = r.integer(u"percentage"_s);
    m.createdAt = r.date(u"createdAt"_s);
    m.updatedAt = r.date(u"updatedAt"_s);
    return r.result(std::move(m));
}

json::OrderedJson AnswerModel::toJson() const
{
    return fieldsOf(*this);
}

QString AnswerModel::toString() const
{
    return jsonout::recordText(u"AnswerModel"_s, fieldsOf(*this));
}

size_t qHash(const AnswerModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- QuestionModel ---------------------------------------------------------

Result<QuestionModel> QuestionModel::fromJson(const QJsonObject &json)
{
    JsonFields r(json, u"QuestionModel"_s);
    QuestionModel m;
    m.id = r.integer(u"id"_s);
    m.title = r.text(u"title"_s);
    m.description = r.text(u"description"_s);
    m.attachment = r.object(u"attachment"_s);
    // Nested lists and records are parsed with each element type's own fromJson, through the same
    // reader.
    m.answers = r.records<AnswerModel>(u"answers"_s, &AnswerModel::fromJson);
    m.duration = r.integer(u"duration"_s);
    m.type = r.text(u"type"_s);
    m.currentAnswer = r.record<AnswerModel>(u"currentAnswer"_s, &AnswerModel::fromJson);
    m.difficulty = r.text(u"difficulty"_s);
    m.creator = r.record<UserModel>(u"creator"_s, &UserModel::fromJson);
    m.questionDetails = r.texts(u"questionDetails"_s);
    m.createdAt = r.date(u"createdAt"_s);
    m.updatedAt = r.date(u"updatedAt"_s);
    return r.result(std::move(m));
}

json::OrderedJson QuestionModel::toJson() const
{
    return fieldsOf(*this);
}

QString QuestionModel::toString() const
{
    return jsonout::recordText(u"QuestionModel"_s, fieldsOf(*this));
}

size_t qHash(const QuestionModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- QuestionDetailModel ---------------------------------------------------

Result<QuestionDetailModel> QuestionDetailModel::fromJson(const QJsonObject &json)
{
    JsonFields r(json, u"QuestionDetailModel"_s);
    QuestionDetailModel m;
    m.id = r.integer(u"id"_s);
    m.exam = r.text(u"exam"_s);
    m.question = r.record<QuestionModel>(u"question"_s, &QuestionModel::fromJson);
    m.score = r.integer(u"score"_s);
    m.duration = r.integer(u"duration"_s);
    return r.result(std::move(m));
}

json::OrderedJson QuestionDetailModel::toJson() const
{
    return fieldsOf(*this);
}

QString QuestionDetailModel::toString() const
{
    return jsonout::recordText(u"QuestionDetailModel"_s, fieldsOf(*this));
}

size_t qHash(const QuestionDetailModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- ExamUserTimeModel -----------------------------------------------------

Result<ExamUserTimeModel> ExamUserTimeModel::fromJson(const QJsonObject &json)
{
    JsonFields r(json, u"ExamUserTimeModel"_s);
    ExamUserTimeModel m;
    m.id = r.integer(u"id"_s);
    m.examId = r.integer(u"examId"_s);
    m.userId = r.integer(u"userId"_s);
    m.startTime = r.date(u"startTime"_s);
    m.endTime = r.date(u"endTime"_s);
    m.totalTime = r.integer(u"totalTime"_s);
    m.status = r.text(u"status"_s);
    m.completedBy = r.integer(u"completedBy"_s);
    m.reason = r.text(u"reason"_s);
    m.createdAt = r.date(u"createdAt"_s);
    m.updatedAt = r.date(u"updatedAt"_s);
    return r.result(std::move(m));
}

json::OrderedJson ExamUserTimeModel::toJson() const
{
    // Unlike the other records, the written form keeps only the present keys, while toString still
    // shows every field with nulls. The hash below follows the written form.
    return jsonout::presentOnly(fieldsOf(*this));
}

QString ExamUserTimeModel::toString() const
{
    return jsonout::recordText(u"ExamUserTimeModel"_s, fieldsOf(*this));
}

size_t qHash(const ExamUserTimeModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- ExamModel -------------------------------------------------------------

Result<ExamModel> ExamModel::fromJson(const QJsonObject &json)
{
    JsonFields r(json, u"ExamModel"_s);
    ExamModel m;
    m.id = r.integer(u"id"_s);
    m.title = r.text(u"title"_s);
    m.description = r.text(u"description"_s);
    m.startDate = r.date(u"startDate"_s);
    m.endDate = r.date(u"endDate"_s);
    m.duration = r.integer(u"duration"_s);
    m.totalScore = r.integer(u"totalScore"_s);
    m.passingScore = r.integer(u"passingScore"_s);
    // An exam's question details, groups and attempt times are parsed as nested record lists
    // through the same reader, so their results go through the same result() as the exam's own
    // fields.
    m.questionDetails = r.records<QuestionDetailModel>(u"questionDetails"_s, &QuestionDetailModel::fromJson);
    m.createdAt = r.date(u"createdAt"_s);
    m.updatedAt = r.date(u"updatedAt"_s);
    m.creator = r.record<UserModel>(u"creator"_s, &UserModel::fromJson);
    m.deletedAt = r.date(u"deletedAt"_s);
    m.groups = r.records<GroupModel>(u"groups"_s, &GroupModel::fromJson);
    m.usersTime = r.records<ExamUserTimeModel>(u"usersTime"_s, &ExamUserTimeModel::fromJson);
    return r.result(std::move(m));
}

json::OrderedJson ExamModel::toJson() const
{
    return fieldsOf(*this);
}

QString ExamModel::toString() const
{
    return jsonout::recordText(u"ExamModel"_s, fieldsOf(*this));
}

size_t qHash(const ExamModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// Only the first usersTime entry is looked at. The attempt counts as ended when that entry has an
// end time. An absent or empty list counts as not ended.
bool ExamModel::attemptEnded() const
{
    return usersTime && !usersTime->isEmpty() && usersTime->first().endTime.has_value();
}

// A missing date leaves its bound empty. The rules below then treat the exam as neither active,
// nor upcoming when the start is missing, nor completed by date when the end is missing.
ExamWindow ExamModel::window() const
{
    ExamWindow window;
    if (startDate)
        window.startMs = localWall(*startDate).toMSecsSinceEpoch();
    if (endDate)
        window.endMs = localWall(*endDate).toMSecsSinceEpoch();
    window.attemptEnded = attemptEnded();
    return window;
}

bool ExamModel::isActive(const ExamClock &clock) const
{
    // A new window and a new reading are taken on every call, so each answer uses the local-time
    // conversion and clock value of that moment.
    return window().isActive(ExamWindow::reading(clock));
}

bool ExamModel::isUpcoming(const ExamClock &clock) const
{
    return window().isUpcoming(ExamWindow::reading(clock));
}

bool ExamModel::isCompleted(const ExamClock &clock) const
{
    return window().isCompleted(ExamWindow::reading(clock));
}

std::optional<std::chrono::milliseconds> ExamModel::remainingTime(const ExamClock &clock) const
{
    return window().remainingTime(ExamWindow::reading(clock));
}

// --- ExamWindow ------------------------------------------------------------

qint64 ExamWindow::reading(const ExamClock &clock)
{
    // Reads the clock and keeps its wall fields labelled as UTC, the same way the exam dates are
    // converted.
    return wallClock(clock.now()).toMSecsSinceEpoch();
}

bool ExamWindow::isActive(qint64 nowMs) const
{
    // Both bounds are strict. With start 1000 and end 2000, now 1500 is active, while now 1000 and
    // now 2000 are neither active, upcoming nor completed.
    if (attemptEnded || !startMs || !endMs)
        return false;
    return nowMs > *startMs && nowMs < *endMs;
}

bool ExamWindow::isUpcoming(qint64 nowMs) const
{
    // An upcoming exam depends only on the start date; an ended attempt or a missing end does not
    // change it.
    return startMs && nowMs < *startMs;
}

bool ExamWindow::isCompleted(qint64 nowMs) const
{
    // An ended attempt makes the exam completed even before its end date.
    if (attemptEnded)
        return true;
    return endMs && nowMs > *endMs;
}

std::optional<std::chrono::milliseconds> ExamWindow::remainingTime(qint64 nowMs) const
{
    // Both dates are required, even though only the start enters the result.
    if (!endMs || !startMs)
        return std::nullopt;
    // Clamped at zero. With start 10000, now 7500 gives 2500 ms and now 12000 gives 0.
    return std::chrono::milliseconds(std::max<qint64>(0, *startMs - nowMs));
}

} // namespace exam
