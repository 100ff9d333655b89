#pragma once

#include "features/exam/data/QuestionModel.h"

namespace exam {

// One question of an exam with its score and time.
struct QuestionDetailModel
{
    std::optional<qint64> id;
    std::optional<QString> exam;
    std::optional<QuestionModel> question;
    std::optional<qint64> score;
    std::optional<qint64> duration;

    static Result<QuestionDetailModel> fromJson(const QJsonObject &json);
    // All five keys in field order, absent ones as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const QuestionDetailModel &) const = default;
};

size_t qHash(const QuestionDetailModel &value, size_t seed = 0);

} // namespace exam
