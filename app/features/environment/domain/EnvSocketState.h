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
//
// The two lists keep only their newest entries (maxReports, maxWarnings), so
// that a server that floods them cannot fill the memory; a list that is full
// keeps its size as entries arrive, and `warningsReceived` and `reportsReceived`
// tell new entries apart.
struct EnvSocketState
{
    // A session sees a handful of warnings; a hundred is far more than a
    // proctor sends, and the screens show only the newest.
    static constexpr qsizetype maxWarnings = 100;
    // The live reports of every examinee of an exam reach the proctor, whose
    // console pages through all of them over REST; the live list is the
    // recent ones. With events of at most 64 KiB the list stays within some
    // 32 MiB even when every report is that large.
    static constexpr qsizetype maxReports = 500;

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
    // Warnings and expulsions received in all, those dropped from the list included.
    qint64 warningsReceived = 0;
    // Live reports received in all, those dropped or cleared from the list included.
    qint64 reportsReceived = 0;

    QString toString() const;
    bool operator==(const EnvSocketState &) const = default;
};

} // namespace exam
