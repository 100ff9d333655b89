#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "features/launcher/screens/LauncherModel.h"

#include <QQmlEngine>

namespace exam::qml {

struct LauncherModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::LauncherModel)
    QML_NAMED_ELEMENT(LauncherModel)
};

} // namespace exam::qml
