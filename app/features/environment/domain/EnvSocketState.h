#pragma once

#include "features/environment/data/GenKeyModel.h"
#include "features/environment/data/ReportModel.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"
#include "features/environment/domain/EnvSocketStateEnum.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace exam {

// What the environment socket has told this client so far. The fields that
// nothing writes (onlineUsers, currentUser, recipient, status, pongCount,
// lastPongTime, isPinging) keep their initial values for the whole run.
struct EnvSocketState
{
    std::optional<QJsonArray> onlineUsers;
    std::optional<QJsonValue> currentUser;
    std::optional<QJsonValue> recipient;
    std::optional<QString> errorMessage;
    std::optional<GenKeyModel> faceKey;
    std::optional<GenKeyModel> envKey; // the room key
    QList<ReportModel> report;
    EnvSocketStateEnum socketState = EnvSocketStateEnum::disconnected;
    std::optional<QJsonValue> status;
    qint64 pingCount = 0;
    qint64 pongCount = 0;
    QList<SendExpulsionWarningResponseModel> warnings; // warnings and expulsions, in arrival order
    std::optional<QDateTime> lastPingTime;
    std::optional<QDateTime> lastPongTime;
    bool isPinging = false;

    QString toString() const;
    bool operator==(const EnvSocketState &) const = default;
};

} // namespace exam
