#pragma once

#include "features/exam/data/ExamModel.h"
#include "features/user/data/models/UserModel.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace exam {

// The answer of the room verification upload; the client only checks that
// it reads.
struct FaceVerifyResponseModel
{
    std::optional<QString> type;
    std::optional<QString> status;
    std::optional<QJsonObject> details;
    std::optional<ExamModel> exam;
    std::optional<UserModel> student;
    std::optional<QString> mediaType;
    std::optional<QString> result;
    std::optional<QString> violationType;
    std::optional<QString> id;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Result<FaceVerifyResponseModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const; // absent keys left out
    QString toString() const;
    bool operator==(const FaceVerifyResponseModel &) const = default;
};

} // namespace exam
