#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/environment/EnvironmentProviders.h"

#include <QQmlEngine>

namespace exam::qml {

// Keeps the proctoring session's service, and with it its state, alive
// while the item that declares it is shown (the wide home frame).
class EnvironmentServiceWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit EnvironmentServiceWatch(QObject *parent = nullptr)
        : ProviderWatch(environmentServiceProvider, parent)
    {
    }
};

} // namespace exam::qml
