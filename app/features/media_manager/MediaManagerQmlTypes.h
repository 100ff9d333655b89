#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "features/media_manager/screens/FirstRunPreference.h"
#include "features/media_manager/screens/ModelDownloadController.h"

#include <QQmlEngine>

namespace exam::qml {

struct FirstRunPreferenceForeign
{
    Q_GADGET
    QML_FOREIGN(exam::FirstRunPreference)
    QML_NAMED_ELEMENT(FirstRunPreference)
    QML_SINGLETON
};

struct ModelDownloadControllerForeign
{
    Q_GADGET
    QML_FOREIGN(exam::ModelDownloadController)
    QML_NAMED_ELEMENT(ModelDownloadController)
};

} // namespace exam::qml
