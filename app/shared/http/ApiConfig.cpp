/*
 * Takes the base URL from the environment, else from the stored setting, adding a missing trailing
 * slash, so …/api becomes …/api/.
 */
#include "shared/http/ApiConfig.h"

#include <QSettings>

namespace exam {

QUrl ApiConfig::baseUrl()
{
    QString text = qEnvironmentVariable(environmentVariable);
    if (text.isEmpty())
        text = QSettings().value(settingKey).toString();
    if (text.isEmpty())
        return {};
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return QUrl(text);
}

} // namespace exam
