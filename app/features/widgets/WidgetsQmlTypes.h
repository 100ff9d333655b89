#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "features/widgets/AppBarTitles.h"

#include <QQmlEngine>

namespace exam::qml {

struct AppBarTitlesForeign
{
    Q_GADGET
    QML_FOREIGN(exam::AppBarTitles)
    QML_NAMED_ELEMENT(AppBarTitles)
    QML_SINGLETON
};

} // namespace exam::qml
