#pragma once

#include "core/enums/ResponseStatus.h"
#include "features/environment/data/ReportModel.h"
#include "features/environment/data/StreamExamResponse.h"
#include "features/environment/domain/EnvironmentListStatus.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace exam {

// The proctoring session as the environment service holds it: the outcome
// of the last operation, the live-room credentials and the session's device
// reports (this client's own and those from the socket, oldest first).
// `batchId` and `deviceId` are never set.
struct EnvironmentState
{
    // The report list keeps its newest entries only, as the socket's does.
    static constexpr qsizetype maxReports = 500;

    std::optional<QString> error;
    ResponseStatus status = ResponseStatus::INIT;
    std::optional<StreamExamResponse> streamExamResponse;
    std::optional<QString> message; // the failure of a media request
    std::optional<QString> batchId;
    QList<ReportModel> reports;
    EnvironmentListStatus listStatus = EnvironmentListStatus::NORMAL;
    std::optional<QJsonValue> deviceId;

    // Names the credentials' rooms, never their tokens.
    QString toString() const;
    bool operator==(const EnvironmentState &) const = default;
};

} // namespace exam
