#pragma once

#include "core/either/Either.h"
#include "features/environment/data/ActionType.h"
#include "features/environment/data/SeverityLevel.h"
#include "features/environment/data/ViolationType.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace exam {

// A warning or an expulsion that a proctor sent (REST answer and the
// "examWarning" / "examExpulsion" events).
struct SendExpulsionWarningResponseModel
{
    std::optional<QString> id;
    std::optional<qint64> examId;
    std::optional<qint64> userId;
    std::optional<ActionType> actionType;
    std::optional<ViolationType> violationType;
    std::optional<SeverityLevel> severity;
    std::optional<QString> message;
    std::optional<QString> reason;
    std::optional<QString> evidence;
    qint64 duration = 0;
    std::optional<QDateTime> sentAt;
    std::optional<qint64> sentBy;
    QJsonObject metadata;
    std::optional<QString> status;

    static Result<SendExpulsionWarningResponseModel> fromJson(const QJsonObject &json);
    // Empty optional fields left out; "duration" and "metadata" always written.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const SendExpulsionWarningResponseModel &) const = default;
};

} // namespace exam
