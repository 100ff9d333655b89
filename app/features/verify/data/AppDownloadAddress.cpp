/*
 * Reads the download address setting, falling back to the default when unset or empty.
 */
#include "features/verify/data/AppDownloadAddress.h"

#include <QSettings>

namespace exam {

QString AppDownloadAddress::value()
{
    const QString stored = QSettings().value(settingKey).toString();
    return stored.isEmpty() ? defaultValue : stored;
}

} // namespace exam
