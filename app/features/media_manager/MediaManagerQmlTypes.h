#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/media_manager/MediaManagerProviders.h"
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

// Keeps the transfer table alive, and with it the transfers it runs, while
// the item that declares it is shown (the home content).
class StorageServiceWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit StorageServiceWatch(QObject *parent = nullptr)
        : ProviderWatch(storageServiceProvider, parent)
    {
    }
};

} // namespace exam::qml
