#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace exam {

// The signed-in examinee's attempt at an exam.
struct ExamUserTimeModel
{
    std::optional<qint64> id;
    std::optional<qint64> examId;
    std::optional<qint64> userId;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime; // set once the attempt has ended
    std::optional<qint64> totalTime;
    std::optional<QString> status;
    std::optional<qint64> completedBy;
    std::optional<QString> reason;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Result<ExamUserTimeModel> fromJson(const QJsonObject &json);
    // Only the fields that are present, in field order.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const ExamUserTimeModel &) const = default;
};

size_t qHash(const ExamUserTimeModel &value, size_t seed = 0);

} // namespace exam
