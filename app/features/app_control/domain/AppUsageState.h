#pragma once

#include "features/app_control/domain/AppModel.h"
#include "features/app_control/domain/SecurityStatusModel.h"
#include "features/windows_manager/domain/Task.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>

#include <optional>

namespace exam {

// What the app usage service knows after its last check. A value; copies are
// changed and published whole. The baseline and newly-opened fields and the
// monitoring start belong to the record's shape but nothing fills them.
struct AppUsageState
{
    Q_GADGET
    Q_PROPERTY(QList<exam::AppModel> apps MEMBER apps CONSTANT)
    Q_PROPERTY(QList<exam::Task> runningTasks MEMBER runningTasks CONSTANT)
    Q_PROPERTY(bool hasSecurityStatus READ hasSecurityStatus CONSTANT)
    Q_PROPERTY(exam::SecurityStatusModel securityStatus READ securityStatusOrEmpty CONSTANT)
    Q_PROPERTY(bool isMonitoring MEMBER isMonitoring CONSTANT)
    Q_PROPERTY(QString error READ errorOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime lastUpdateTime READ lastUpdateTimeOrNull CONSTANT)

public:
    QList<AppModel> apps;                              // a phone's applications; empty on a desktop
    QList<Task> runningTasks;                          // the process list of the last successful check
    std::optional<SecurityStatusModel> securityStatus; // the verdict of the last successful check
    bool isMonitoring = false;
    std::optional<QString> error;            // the last check's failure; cleared by a success
    std::optional<QDateTime> lastUpdateTime; // when the last check ended, however it ended
    QList<AppModel> baselineApps;
    QList<Task> baselineTasks;
    QList<AppModel> newlyOpenedApps;
    QList<Task> newlyOpenedTasks;
    std::optional<QDateTime> monitoringStartTime;

    bool hasSecurityStatus() const { return securityStatus.has_value(); }
    SecurityStatusModel securityStatusOrEmpty() const { return securityStatus.value_or(SecurityStatusModel{}); }
    QString errorOrEmpty() const { return error.value_or(QString()); }
    QDateTime lastUpdateTimeOrNull() const { return lastUpdateTime.value_or(QDateTime()); }

    // The record's name, then every field with its value, in field order.
    QString toString() const;

    bool operator==(const AppUsageState &) const = default;
};

} // namespace exam

Q_DECLARE_METATYPE(exam::AppUsageState)
