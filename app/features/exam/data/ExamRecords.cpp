// Reading, writing and text forms of the exam records.
#include "features/exam/data/ExamModel.h"
#include "features/exam/data/JsonFieldReader.h"
#include "features/exam/data/JsonFieldWriter.h"
#include "features/exam/domain/ExamClock.h"

#include "core/helpers/DateHelper.h"

#include <QJsonDocument>

namespace exam {

namespace {

size_t hashJson(const QJsonObject &json, size_t seed)
{
    return qHash(QJsonDocument(json).toJson(QJsonDocument::Compact), seed);
}

template<typename T>
auto objectReader(const char *record)
{
    return [record](const QJsonValue &value) {
        return readObjectValue<T>(value, QString::fromLatin1(record), &T::fromJson);
    };
}

Result<QString> rawText(const QJsonValue &value)
{
    if (!value.isString())
        return failure<QString>(QStringLiteral("is not a text"));
    return success(value.toString());
}

template<typename T>
Result<T> finish(const JsonFieldReader &reader, T value)
{
    return reader.ok() ? success(std::move(value)) : failure<T>(reader.error());
}

// Wall-clock fields of a reading, compared as plain calendar times.
QDateTime wallClock(const QDateTime &value)
{
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

QDateTime localWall(const QDateTime &serverDate)
{
    return wallClock(DateHelper::toLocalTime(serverDate));
}

const QStringList answerKeys{"id", "text", "question", "attachment", "isCorrect", "description",
                             "percentage", "createdAt", "updatedAt"};
const QStringList questionKeys{"id", "title", "description", "attachment", "answers", "duration", "type",
                               "currentAnswer", "difficulty", "creator", "questionDetails", "createdAt",
                               "updatedAt"};
const QStringList detailKeys{"id", "exam", "question", "score", "duration"};
const QStringList userTimeKeys{"id", "examId", "userId", "startTime", "endTime", "totalTime",
                               "status", "completedBy", "reason", "createdAt", "updatedAt"};
const QStringList examKeys{"id", "title", "description", "startDate", "endDate", "duration", "totalScore",
                           "passingScore", "questionDetails", "createdAt", "updatedAt", "creator",
                           "deletedAt", "groups", "usersTime"};

// Builds an object in key order from the record's values; Qt keeps keys
// sorted, so order only matters for the text form, which walks the keys.
QJsonObject objectOf(const QStringList &keys, const QList<QJsonValue> &values, bool skipAbsent)
{
    QJsonObject json;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (skipAbsent && values.at(i).isNull())
            continue;
        json.insert(keys.at(i), values.at(i));
    }
    return json;
}

} // namespace

// --- AnswerModel -----------------------------------------------------------

Result<AnswerModel> AnswerModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader r(json, QStringLiteral("AnswerModel"));
    AnswerModel m;
    m.id = r.integer("id");
    m.text = r.text("text");
    m.question = r.any("question");
    m.attachment = r.object("attachment");
    m.isCorrect = r.boolean("isCorrect");
    m.description = r.text("description");
    m.percentage = r.integer("percentage");
    m.createdAt = r.date("createdAt");
    m.updatedAt = r.date("updatedAt");
    return finish(r, m);
}

QJsonObject AnswerModel::toJson() const
{
    using namespace jsonout;
    return objectOf(answerKeys,
                    {value(id), value(text), value(question), value(attachment), value(isCorrect),
                     value(description), value(percentage), value(createdAt), value(updatedAt)},
                    false);
}

QString AnswerModel::toString() const
{
    return jsonout::recordText(QStringLiteral("AnswerModel"), answerKeys, toJson());
}

size_t qHash(const AnswerModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- QuestionModel ---------------------------------------------------------

Result<QuestionModel> QuestionModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader r(json, QStringLiteral("QuestionModel"));
    QuestionModel m;
    m.id = r.integer("id");
    m.title = r.text("title");
    m.description = r.text("description");
    m.attachment = r.object("attachment");
    m.answers = r.list<AnswerModel>("answers", objectReader<AnswerModel>("AnswerModel"));
    m.duration = r.integer("duration");
    m.type = r.text("type");
    m.currentAnswer = r.nested<AnswerModel>("currentAnswer", &AnswerModel::fromJson);
    m.difficulty = r.text("difficulty");
    m.creator = r.nested<UserModel>("creator", &UserModel::fromJson);
    m.questionDetails = r.list<QString>("questionDetails", rawText);
    m.createdAt = r.date("createdAt");
    m.updatedAt = r.date("updatedAt");
    return finish(r, m);
}

QJsonObject QuestionModel::toJson() const
{
    using namespace jsonout;
    return objectOf(questionKeys,
                    {value(id), value(title), value(description), value(attachment), value(answers),
                     value(duration), value(type), value(currentAnswer), value(difficulty), value(creator),
                     value(questionDetails), value(createdAt), value(updatedAt)},
                    false);
}

QString QuestionModel::toString() const
{
    return jsonout::recordText(QStringLiteral("QuestionModel"), questionKeys, toJson());
}

size_t qHash(const QuestionModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- QuestionDetailModel ---------------------------------------------------

Result<QuestionDetailModel> QuestionDetailModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader r(json, QStringLiteral("QuestionDetailModel"));
    QuestionDetailModel m;
    m.id = r.integer("id");
    m.exam = r.text("exam");
    m.question = r.nested<QuestionModel>("question", &QuestionModel::fromJson);
    m.score = r.integer("score");
    m.duration = r.integer("duration");
    return finish(r, m);
}

QJsonObject QuestionDetailModel::toJson() const
{
    using namespace jsonout;
    return objectOf(detailKeys, {value(id), value(exam), value(question), value(score), value(duration)}, false);
}

QString QuestionDetailModel::toString() const
{
    return jsonout::recordText(QStringLiteral("QuestionDetailModel"), detailKeys, toJson());
}

size_t qHash(const QuestionDetailModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- ExamUserTimeModel -----------------------------------------------------

Result<ExamUserTimeModel> ExamUserTimeModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader r(json, QStringLiteral("ExamUserTimeModel"));
    ExamUserTimeModel m;
    m.id = r.integer("id");
    m.examId = r.integer("examId");
    m.userId = r.integer("userId");
    m.startTime = r.date("startTime");
    m.endTime = r.date("endTime");
    m.totalTime = r.integer("totalTime");
    m.status = r.text("status");
    m.completedBy = r.integer("completedBy");
    m.reason = r.text("reason");
    m.createdAt = r.date("createdAt");
    m.updatedAt = r.date("updatedAt");
    return finish(r, m);
}

QJsonObject ExamUserTimeModel::toJson() const
{
    using namespace jsonout;
    return objectOf(userTimeKeys,
                    {value(id), value(examId), value(userId), value(startTime), value(endTime), value(totalTime),
                     value(status), value(completedBy), value(reason), value(createdAt), value(updatedAt)},
                    true);
}

QString ExamUserTimeModel::toString() const
{
    return jsonout::recordText(QStringLiteral("ExamUserTimeModel"), userTimeKeys, toJson());
}

size_t qHash(const ExamUserTimeModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

// --- ExamModel -------------------------------------------------------------

Result<ExamModel> ExamModel::fromJson(const QJsonObject &json)
{
    JsonFieldReader r(json, QStringLiteral("ExamModel"));
    ExamModel m;
    m.id = r.integer("id");
    m.title = r.text("title");
    m.description = r.text("description");
    m.startDate = r.date("startDate");
    m.endDate = r.date("endDate");
    m.duration = r.integer("duration");
    m.totalScore = r.integer("totalScore");
    m.passingScore = r.integer("passingScore");
    m.questionDetails =
        r.list<QuestionDetailModel>("questionDetails", objectReader<QuestionDetailModel>("QuestionDetailModel"));
    m.createdAt = r.date("createdAt");
    m.updatedAt = r.date("updatedAt");
    m.creator = r.nested<UserModel>("creator", &UserModel::fromJson);
    m.deletedAt = r.date("deletedAt");
    m.groups = r.list<GroupModel>("groups", objectReader<GroupModel>("GroupModel"));
    m.usersTime = r.list<ExamUserTimeModel>("usersTime", objectReader<ExamUserTimeModel>("ExamUserTimeModel"));
    return finish(r, m);
}

Result<QList<ExamModel>> ExamModel::listFromJson(const QJsonValue &json)
{
    if (!json.isArray())
        return failure<QList<ExamModel>>(QStringLiteral("The exam list is not a JSON array"));
    QList<ExamModel> exams;
    for (const QJsonValue &item : json.toArray()) {
        Result<ExamModel> exam = readObjectValue<ExamModel>(item, QStringLiteral("ExamModel"), &ExamModel::fromJson);
        if (exam.isLeft())
            return failure<QList<ExamModel>>(exam.left());
        exams.append(exam.right());
    }
    return success(exams);
}

QJsonObject ExamModel::toJson() const
{
    using namespace jsonout;
    return objectOf(examKeys,
                    {value(id), value(title), value(description), value(startDate), value(endDate),
                     value(duration), value(totalScore), value(passingScore), value(questionDetails),
                     value(createdAt), value(updatedAt), value(creator), value(deletedAt), value(groups),
                     value(usersTime)},
                    false);
}

QString ExamModel::toString() const
{
    return jsonout::recordText(QStringLiteral("ExamModel"), examKeys, toJson());
}

size_t qHash(const ExamModel &value, size_t seed)
{
    return hashJson(value.toJson(), seed);
}

bool ExamModel::attemptEnded() const
{
    return usersTime && !usersTime->isEmpty() && usersTime->first().endTime.has_value();
}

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
    return wallClock(clock.now()).toMSecsSinceEpoch();
}

bool ExamWindow::isActive(qint64 nowMs) const
{
    if (attemptEnded || !startMs || !endMs)
        return false;
    return nowMs > *startMs && nowMs < *endMs;
}

bool ExamWindow::isUpcoming(qint64 nowMs) const
{
    return startMs && nowMs < *startMs;
}

bool ExamWindow::isCompleted(qint64 nowMs) const
{
    if (attemptEnded)
        return true;
    return endMs && nowMs > *endMs;
}

std::optional<std::chrono::milliseconds> ExamWindow::remainingTime(qint64 nowMs) const
{
    if (!endMs || !startMs)
        return std::nullopt;
    return std::chrono::milliseconds(std::max<qint64>(0, *startMs - nowMs));
}

} // namespace exam
