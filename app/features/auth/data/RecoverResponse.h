#pragma once

#include "features/auth/data/AuthModels.h"

namespace exam {

struct RecoverResponse
{
    std::optional<QString> message;
    std::optional<QString> phone; // empty: no code was sent

    static RecoverResponse fromJson(const QJsonObject &object)
    {
        return {json::text(object, QStringLiteral("message")), json::text(object, QStringLiteral("phone"))};
    }
    bool operator==(const RecoverResponse &) const = default;
};

} // namespace exam
