#pragma once

#include "features/environment/data/ActionType.h"
#include "features/environment/data/SeverityLevel.h"
#include "features/environment/data/ViolationType.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

namespace exam {

// The body of a warning or an expulsion; written to JSON only, all ten keys.
struct SendExpulsionWarningDto
{
    qint64 examId = 0;
    qint64 userId = 0;
    ActionType actionType = ActionType::WARNING;
    ViolationType violationType = ViolationType::OTHER;
    SeverityLevel severity = SeverityLevel::LOW;
    QString message;
    QString reason;
    QString evidence;
    qint64 duration = 0;
    QJsonObject metadata;

    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const SendExpulsionWarningDto &) const = default;
};

} // namespace exam
