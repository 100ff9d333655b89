#pragma once

#include "features/app_control/domain/PermissionCard.h"
#include "features/app_control/domain/StepPermission.h"
#include "features/camera/domain/PermissionStatus.h"

#include <QList>
#include <QMap>

namespace exam {

// What the permission step last read. The VPN counts as running until its
// first reading; the usage access as missing until it is read.
struct PermissionStepState
{
    static const QList<StepPermission> permissions;

    QMap<StepPermission, PermissionStatus> statuses;
    bool vpnRunning = true;
    bool usageAccess = false;
    bool dndAccess = false;
    bool dndOn = false;
    bool busy = false;

    bool granted(StepPermission permission) const;
    // Every permission granted, the VPN running and the usage statistics
    // answered; the do-not-disturb mode does not count.
    bool canContinue() const;
    QList<PermissionCard> cards() const;

    bool operator==(const PermissionStepState &) const = default;
};

} // namespace exam
