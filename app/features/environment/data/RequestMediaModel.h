#pragma once

#include "core/either/Either.h"
#include "features/environment/data/RequestMediaType.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

namespace exam {

// A proctor's media request as the "request_media" event carries it.
struct RequestMediaModel
{
    RequestMediaType type = RequestMediaType::CAMERA;

    // A missing, null or unknown "type" fails the read.
    static Result<RequestMediaModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const RequestMediaModel &) const = default;
};

} // namespace exam
