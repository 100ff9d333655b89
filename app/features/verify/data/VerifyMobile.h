#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

namespace exam {

// The phone's report of its own checks. The field names keep the spelling
// the phones send.
struct VerifyMobile
{
    bool faceVerfiy = false;
    bool roomVerfiy = false;

    // Both flags are required and must be booleans.
    static Result<VerifyMobile> fromJson(const QJsonObject &object);
    json::OrderedJson toJson() const;

    bool operator==(const VerifyMobile &) const = default;
};

} // namespace exam
