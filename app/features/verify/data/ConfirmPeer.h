#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

namespace exam {

// The phone's answer to the pairing: true when it accepts it.
struct ConfirmPeer
{
    bool canNext = false;

    // "canNext" is required and must be a boolean.
    static Result<ConfirmPeer> fromJson(const QJsonObject &object);
    json::OrderedJson toJson() const;

    bool operator==(const ConfirmPeer &) const = default;
};

} // namespace exam
