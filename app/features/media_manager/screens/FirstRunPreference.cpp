/*
 * Reads and writes the first-run flag in QSettings, and reads a connectivity state out of a
 * QVariant.
 */
#include "features/media_manager/screens/FirstRunPreference.h"

#include "shared/connectivity/ConnectivityState.h"

#include <QSettings>
#include <QVariant>

namespace exam {

bool FirstRunPreference::isFirstRun()
{
    // An absent key reads as false, so it counts as a first run.
    return !QSettings().value(key, false).toBool();
}

void FirstRunPreference::markDownloaded()
{
    QSettings settings;
    settings.setValue(key, true);
    settings.sync();
}

bool FirstRunPreference::isConnected(const QVariant &connectivityState)
{
    return connectivityState.canConvert<ConnectivityState>()
           && connectivityState.value<ConnectivityState>().status == ConnectivityStatus::connected;
}

} // namespace exam
