/*
 * Renders an AppUsageState as one line of text. Each field is turned into text by a small helper:
 * lists become bracketed, comma-separated items, and absent optionals become "null". The fields
 * are then joined in declaration order inside "AppUsageState(...)".
 */
#include "features/app_control/domain/AppUsageState.h"

#include <QStringList>

namespace exam {

namespace {

QString text(const AppModel &app)
{
    return QStringLiteral("AppModel(packageName: ") + app.packageName + QStringLiteral(", appName: ") + app.appName
           + u')';
}

QString text(const Task &task)
{
    // The icon appears only as its size(), so the text stays short whatever the icon holds; for
    // example, 2048 reads "icon: 2048 bytes)".
    return QStringLiteral("Task(name: ") + task.name + QStringLiteral(", pid: ") + QString::number(task.pid)
           + QStringLiteral(", description: ") + task.description + QStringLiteral(", icon: ")
           + QString::number(task.icon.size()) + QStringLiteral(" bytes)");
}

template<typename T>
QString listText(const QList<T> &items)
{
    QStringList parts;
    for (const T &item : items)
        parts.append(text(item));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString timeText(const std::optional<QDateTime> &time)
{
    // An absent time prints "null", the same way the absent security status and error print.
    return time ? time->toString(Qt::ISODateWithMs) : QStringLiteral("null");
}

} // namespace

QString AppUsageState::toString() const
{
    const QList<std::pair<const char *, QString>> fields = {
        {"apps", listText(apps)},
        {"runningTasks", listText(runningTasks)},
        {"securityStatus", securityStatus ? securityStatus->toString() : QStringLiteral("null")},
        {"isMonitoring", isMonitoring ? QStringLiteral("true") : QStringLiteral("false")},
        {"error", error.value_or(QStringLiteral("null"))},
        {"lastUpdateTime", timeText(lastUpdateTime)},
        {"baselineApps", listText(baselineApps)},
        {"baselineTasks", listText(baselineTasks)},
        {"newlyOpenedApps", listText(newlyOpenedApps)},
        {"newlyOpenedTasks", listText(newlyOpenedTasks)},
        {"monitoringStartTime", timeText(monitoringStartTime)},
    };
    QStringList parts;
    // Names stay plain C strings in the table and become QLatin1String only here, when each "name:
    // value" part is built.
    for (const auto &[name, value] : fields)
        parts.append(QLatin1String(name) + QStringLiteral(": ") + value);
    return QStringLiteral("AppUsageState(") + parts.join(QStringLiteral(", ")) + u')';
}

} // namespace exam
