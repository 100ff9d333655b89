#include "features/media_manager/screens/FirstRunPreference.h"

#include <QSettings>

namespace exam {

bool FirstRunPreference::isFirstRun()
{
    return !QSettings().value(key, false).toBool();
}

void FirstRunPreference::markDownloaded()
{
    QSettings settings;
    settings.setValue(key, true);
    settings.sync();
}

} // namespace exam
