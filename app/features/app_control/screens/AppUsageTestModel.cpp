/*
 * Backs the security test screens. It subscribes to the app usage service through the
 * application's container. On each change it copies the service state, rebuilds the process list
 * keyed by pid and emits stateChanged. Chips, boxes and the time text are then derived on demand
 * from that copied verdict. run and pull only start a check; the new state always comes back
 * through the subscription.
 */
#include "features/app_control/screens/AppUsageTestModel.h"

#include "core/localization/Translator.h"
#include "core/threads/Background.h"
#include "features/app_control/AppControlProviders.h"
#include "features/app_control/domain/AppUsageService.h"
#include "util/theme/FeatureColor.h"

#include <QHash>

namespace exam {

namespace {

// Packs three Latin-1 strings into the map QML reads for one chip.
QVariantMap chip(const char *text, const char *icon, const char *tone)
{
    return {{QStringLiteral("text"), QString::fromLatin1(text)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("tone"), QString::fromLatin1(tone)}};
}

} // namespace

AppUsageTestModel::AppUsageTestModel(QObject *parent)
    : QObject(parent)
{
    follow();
}

// The _following guard stops a second subscription. It is set before the container lookup, so with
// no container the model keeps its empty state for good.
void AppUsageTestModel::follow()
{
    // The one place the screens' model reads the application's container:
    // QML makes it with no arguments.
    if (_following)
        return;
    _following = true;
    ProviderContainer *container = ProviderContainer::current();
    if (!container)
        return;
    // Reads through the subscription each time, so it sees the service as it is now. With no
    // service the state resets to a default.
    const auto update = [this] {
        const AppUsageService *current = service();
        _state = current ? current->state() : AppUsageState{};
        QList<TaskRow> rows;
        rows.reserve(_state.runningTasks.size());
        for (const Task &task : std::as_const(_state.runningTasks))
            rows.append(TaskRow::of(task));
        // The list model is keyed by pid, so rows are matched by process id across updates.
        _taskRows.setItems(std::move(rows));
        emit stateChanged();
    };
    // The listener fires only on later changes, so the explicit call that follows fills the screen
    // at once.
    _subscription = container->listen(appUsageServiceProvider, update);
    update();
}

AppUsageService *AppUsageTestModel::service()
{
    // May be null before the service exists. Every caller checks for that.
    return _subscription.get<AppUsageService>();
}

void AppUsageTestModel::run()
{
    if (AppUsageService *current = service())
        current->startMonitoring();
}

// pulling turns on at once and off when the check's future finishes, by the callback given to
// whenFinished. Without a service, nothing changes.
void AppUsageTestModel::pull()
{
    AppUsageService *current = service();
    if (!current)
        return;
    _pulling = true;
    emit pullingChanged();
    whenFinished(current->startMonitoring(), this, [this](const QFuture<void> &) {
        _pulling = false;
        emit pullingChanged();
    });
}

// Empty until a verdict exists. The order of these checks is the display order.
QVariantList AppUsageTestModel::warningChips() const
{
    QVariantList chips;
    if (!_state.securityStatus)
        return chips;
    const SecurityStatusModel &verdict = *_state.securityStatus;
    if (verdict.isRootedOrJailbroken)
        chips.append(chip("rooted_device_detected", "security", "red"));
    if (verdict.isDeveloperModeEnabled)
        chips.append(chip("developer_mode_enabled", "developer_mode", "orange"));
    if (verdict.isScreenRecordingDetected)
        chips.append(chip("screen_recording_detected", "videocam", "red"));
    if (verdict.isRemoteAccessDetected)
        chips.append(chip("remote_access_detected", "desktop_access_disabled", "red"));
    if (verdict.isVirtualEnvironment)
        chips.append(chip("virtual_environment_detected", "computer", "orange"));
    if (verdict.isDebuggingEnabled)
        chips.append(chip("debugging_tools_detected", "bug_report", "red"));
    return chips;
}

// Only non-empty lists become boxes, and fileApps never gets a box here.
QVariantList AppUsageTestModel::appBoxes() const
{
    QVariantList boxes;
    if (!_state.securityStatus)
        return boxes;
    const SecurityStatusModel &verdict = *_state.securityStatus;
    const auto add = [&boxes](const QStringList &entries, const char *heading, const char *tone) {
        if (!entries.isEmpty())
            boxes.append(QVariantMap{{QStringLiteral("heading"), QString::fromLatin1(heading)},
                                     {QStringLiteral("tone"), QString::fromLatin1(tone)},
                                     {QStringLiteral("entries"), entries}});
    };
    add(verdict.suspiciousApps, "suspicious_apps", "orange");
    add(verdict.blockedApps, "blocked_apps", "red");
    add(verdict.browsers, "browsers", "purple");
    add(verdict.recordingApps, "recording_apps", "deepOrange");
    add(verdict.cameraApps, "camera_apps", "teal");
    add(verdict.messengers, "messengers", "indigo");
    add(verdict.communicationApps, "communication_apps", "brown");
    return boxes;
}

QColor AppUsageTestModel::toneColor(const QString &tone)
{
    // Built once on first call and shared by later calls.
    static const QHash<QString, QColor> tones{
        {QStringLiteral("blue"), QColor(0x19, 0x76, 0xD2)},       {QStringLiteral("purple"), QColor(0x7B, 0x1F, 0xA2)},
        {QStringLiteral("deepOrange"), QColor(0xE6, 0x4A, 0x19)}, {QStringLiteral("teal"), QColor(0x00, 0x79, 0x6B)},
        {QStringLiteral("indigo"), QColor(0x30, 0x3F, 0x9F)},     {QStringLiteral("brown"), QColor(0x5D, 0x40, 0x37)},
        {QStringLiteral("grey"), QColor(0x61, 0x61, 0x61)},
    };
    const FeatureColor status;
    if (tone == u"red")
        return status.redColor;
    if (tone == u"orange")
        return status.orangeColor;
    if (tone == u"green")
        return status.greenColor;
    // For example, "blue" comes from the table, and any unknown name gives transparent.
    return tones.value(tone, QColor(Qt::transparent));
}

QString AppUsageTestModel::lastUpdateText() const
{
    // The time is formatted first and then passed through the translator's digits. With no update
    // yet the text is empty.
    return _state.lastUpdateTime
               ? Translator::instance().digits(_state.lastUpdateTime->toString(QStringLiteral("HH:mm:ss")))
               : QString();
}

} // namespace exam
