/*
 * Registers this feature's C++ types with QML through foreign declarations: two value types, five
 * object types of which one cannot be created from QML, and two namespaces that carry enums.
 */
#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "features/app_control/domain/AppUsageState.h"
#include "features/app_control/domain/KeyMark.h"
#include "features/app_control/domain/PermissionCard.h"
#include "features/app_control/domain/SecurityStatusModel.h"
#include "features/app_control/screens/AppUsageTestModel.h"
#include "features/app_control/screens/ForbiddenAppStep.h"
#include "features/app_control/screens/PermissionCardList.h"
#include "features/app_control/screens/PermissionStepModel.h"
#include "features/app_control/screens/WaitingStep.h"

#include <QQmlEngine>

namespace exam::qml {

struct AppUsageStateForeign
{
    // Exposed as the lower-case value type appUsageState, so QML holds copies of the state rather
    // than object references.
    Q_GADGET
    QML_FOREIGN(exam::AppUsageState)
    QML_VALUE_TYPE(appUsageState)
};

struct SecurityStatusModelForeign
{
    // Likewise the security verdict, as the value type securityStatusModel.
    Q_GADGET
    QML_FOREIGN(exam::SecurityStatusModel)
    QML_VALUE_TYPE(securityStatusModel)
};

struct AppUsageTestModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::AppUsageTestModel)
    QML_NAMED_ELEMENT(AppUsageTestModel)
};

struct ForbiddenAppStepForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ForbiddenAppStep)
    QML_NAMED_ELEMENT(ForbiddenAppStep)
};

struct WaitingStepForeign
{
    Q_GADGET
    QML_FOREIGN(exam::WaitingStep)
    QML_NAMED_ELEMENT(WaitingStep)
};

namespace KeyMarkForeign {
// Q_NAMESPACE with QML_FOREIGN_NAMESPACE publishes the enums of KeyMarkEnum to QML under the name
// KeyMark.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(exam::KeyMarkEnum)
QML_NAMED_ELEMENT(KeyMark)
} // namespace KeyMarkForeign

struct PermissionStepModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::PermissionStepModel)
    QML_NAMED_ELEMENT(PermissionStepModel)
};

struct PermissionCardListForeign
{
    // QML may name this type but not create it; instances come through PermissionStepModel.
    Q_GADGET
    QML_FOREIGN(exam::PermissionCardList)
    QML_NAMED_ELEMENT(PermissionCardList)
    QML_UNCREATABLE("Reached through PermissionStepModel")
};

namespace PermissionCardForeign {
// The same for PermissionCardEnum, seen in QML as PermissionCard.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(exam::PermissionCardEnum)
QML_NAMED_ELEMENT(PermissionCard)
} // namespace PermissionCardForeign

} // namespace exam::qml
