#pragma once

#include "features/exam/data/AnswerModel.h"
#include "features/user/data/models/UserModel.h"

#include <QList>
#include <QStringList>

namespace exam {

// A question of an exam as the server delivers it; kept, never shown.
struct QuestionModel
{
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QJsonObject> attachment;
    std::optional<QList<AnswerModel>> answers;
    std::optional<qint64> duration;
    std::optional<QString> type;
    std::optional<AnswerModel> currentAnswer;
    std::optional<QString> difficulty;
    std::optional<UserModel> creator;
    std::optional<QList<QString>> questionDetails;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Result<QuestionModel> fromJson(const QJsonObject &json);
    // All thirteen keys in field order, absent ones as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const QuestionModel &) const = default;
};

size_t qHash(const QuestionModel &value, size_t seed = 0);

} // namespace exam
