#pragma once

#include "features/auth/data/AuthModels.h"

namespace exam {

// A token pair. Never logged: it has no text form on purpose.
struct AccessTokens
{
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<qint64> expireAt;

    bool isComplete() const
    {
        return accessToken && !accessToken->isEmpty() && refreshToken && !refreshToken->isEmpty();
    }
    static AccessTokens fromJson(const QJsonObject &object)
    {
        return {json::text(object, QStringLiteral("accessToken")), json::text(object, QStringLiteral("refreshToken")),
                json::integer(object, QStringLiteral("expireAt"))};
    }
    bool operator==(const AccessTokens &) const = default;
};

} // namespace exam
