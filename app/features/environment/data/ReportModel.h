#pragma once

#include "core/either/Either.h"
#include "core/enums/ReportSeverity.h"
#include "core/enums/ReportSource.h"
#include "core/enums/ReportType.h"
#include "features/user/data/models/UserModel.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace exam {

// A proctoring report as the server returns it (REST answers, report pages,
// the live "exam_node_report" event). Every field may be absent.
struct ReportModel
{
    std::optional<QString> id;
    std::optional<qint64> examId;
    std::optional<qint64> studentId;
    std::optional<ReportType> type;
    std::optional<QString> details;
    std::optional<QJsonObject> evidence;
    std::optional<QString> taskId;
    std::optional<ReportSeverity> severity;
    std::optional<ReportSource> source;
    std::optional<bool> acknowledged;
    std::optional<qint64> acknowledgedBy;
    std::optional<QDateTime> acknowledgedAt;
    std::optional<qint64> count;
    std::optional<QString> adminNotes;
    std::optional<qint64> priority;
    std::optional<bool> resolved;
    std::optional<QString> resolution;
    std::optional<QDateTime> resolvedAt;
    std::optional<QJsonObject> metadata;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<UserModel> student;
    std::optional<UserModel> acknowledgedByUser;

    // An unknown "type" reads as OTHER; an unknown "severity" or "source"
    // fails the read.
    static Result<ReportModel> fromJson(const QJsonObject &json);
    // Every field but the id, in declared order, empty ones left out.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const ReportModel &other) const;
};

} // namespace exam
