#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "features/auth/domain/AuthState.h"
#include "features/auth/screens/LogOutAction.h"
#include "features/auth/screens/TeddyFormModel.h"

#include <QQmlEngine>

namespace exam::qml {

struct AuthStateForeign
{
    Q_GADGET
    QML_FOREIGN(exam::AuthState)
    QML_VALUE_TYPE(authState)
};

struct TeddyFormModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::TeddyFormModel)
    QML_NAMED_ELEMENT(TeddyFormModel)
};

struct AuthBaseModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::AuthBaseModel)
    QML_NAMED_ELEMENT(AuthBaseModel)
};

struct LogOutActionForeign
{
    Q_GADGET
    QML_FOREIGN(exam::LogOutAction)
    QML_NAMED_ELEMENT(LogOutAction)
};

} // namespace exam::qml
