#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace exam {

// One answer option of a question as the server delivers it.
struct AnswerModel
{
    std::optional<qint64> id;
    std::optional<QString> text;
    std::optional<QJsonValue> question; // free form, kept exactly as received
    std::optional<QJsonObject> attachment;
    std::optional<bool> isCorrect;
    std::optional<QString> description;
    std::optional<qint64> percentage;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Result<AnswerModel> fromJson(const QJsonObject &json);
    // All nine keys in field order, absent ones as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const AnswerModel &) const = default;
};

size_t qHash(const AnswerModel &value, size_t seed = 0);

} // namespace exam
