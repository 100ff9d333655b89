#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "features/app_control/domain/AppUsageState.h"
#include "features/windows_manager/domain/TaskManager.h"

#include <QFuture>

#include <functional>

namespace exam {

class SecurityChecker;

// Runs the device check for the screens and keeps its last result: the
// process list, the verdict and the failure text. One call, one check; it
// starts no timer and watches nothing, so a screen that wants a fresh verdict
// calls it again. It only reports: nothing is ended or blocked here.
class AppUsageService : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::AppUsageState state READ state NOTIFY stateChanged)

public:
    // Turns a translation key and its one argument into the text to show.
    using Translate = std::function<QString(const QString &key, const QString &argument)>;

    // `checker` is held for the length of each check.
    AppUsageService(Acquire<SecurityChecker> checker, TaskManager taskManager, Translate translate,
                    QObject *parent = nullptr);

    const AppUsageState &state() const { return _state; }

    // Lists the processes, has the checker judge the
    // device, then replaces the state once. The listing and the check run off
    // the UI thread. The future finishes when the state has been replaced; it
    // never reports a failure (that goes into the state).
    QFuture<void> startMonitoring();

    void onDispose() override { _disposed = true; }

    // The key and its argument, for when no translation table is at hand.
    static QString untranslated(const QString &key, const QString &argument);

private:
    struct Check;

    void judge(const std::shared_ptr<Check> &check, QList<Task> tasks);
    void succeed(const std::shared_ptr<Check> &check, QList<Task> tasks, const SecurityStatusModel &verdict);
    void fail(const std::shared_ptr<Check> &check, const QString &key, const QString &reason);
    static void logSecurityWarnings(const SecurityStatusModel &verdict);

    Acquire<SecurityChecker> _checker;
    TaskManager _taskManager;
    Translate _translate;
    AppUsageState _state;
    bool _disposed = false;
};

} // namespace exam
