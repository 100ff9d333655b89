#pragma once

#include "features/environment/data/GenKeyModel.h"

namespace exam {

// The examinee's two verification keys for an exam.
struct GenKeysResponseModel
{
    std::optional<GenKeyModel> faceKey;
    std::optional<GenKeyModel> roomKey;

    static Result<GenKeysResponseModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const; // absent keys left out
    QString toString() const;
    bool operator==(const GenKeysResponseModel &) const = default;
};

} // namespace exam
