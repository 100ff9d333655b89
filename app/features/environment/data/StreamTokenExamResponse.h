#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

#include <optional>

namespace exam {

// The credentials of one live room. The token is a secret of the session:
// the text form leaves it out.
struct StreamTokenExamResponse
{
    std::optional<QString> token;
    std::optional<QString> url;
    std::optional<QString> roomName;
    std::optional<QString> participantIdentity;
    std::optional<qint64> expiresAt;

    static Result<StreamTokenExamResponse> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const; // all five keys, nulls included
    QString toString() const;
    bool operator==(const StreamTokenExamResponse &) const = default;
};

// A room's name for the log: "null" when there is no room or no name.
QString roomNameText(const std::optional<StreamTokenExamResponse> &room);

} // namespace exam
