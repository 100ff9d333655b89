/*
 * Runs the device check: lists the running processes, asks the security checker for a verdict, and
 * stores both in the published state, or a translated error instead. Each run's future belongs to
 * a shared Check whose promise finishes when its last copy is released, whichever callback drops
 * it last. After disposal each stage returns without touching the state.
 */
#include "features/app_control/domain/AppUsageService.h"

#include "core/logging/Logger.h"
#include "core/threads/Background.h"
#include "features/app_control/domain/SecurityChecker.h"

#include <QPromise>

namespace exam {

// One running check: completes its caller's future however it ends, also
// when the service goes away first.
struct AppUsageService::Check
{
    QPromise<void> promise;
    // The promise starts with the Check and finishes in its destructor, so releasing the last
    // shared copy completes the future.
    Check() { promise.start(); }
    ~Check() { promise.finish(); }
};

namespace {

const QString kWindowsFailed = QStringLiteral("error_windows_monitoring_failed");
const QString kMonitoringFailed = QStringLiteral("error_monitoring_failed");

} // namespace

AppUsageService::AppUsageService(Acquire<SecurityChecker> checker, TaskManager taskManager, Translate translate,
                                 QObject *parent)
    : Notifier(parent)
    , _checker(std::move(checker))
    , _taskManager(std::move(taskManager))
    , _translate(translate ? std::move(translate) : Translate(&AppUsageService::untranslated))
{
}

QString AppUsageService::untranslated(const QString &key, const QString &argument)
{
    // For example, "error_monitoring_failed" with "no security checker is available" gives
    // "error_monitoring_failed: no security checker is available".
    return key + QStringLiteral(": ") + argument;
}

QFuture<void> AppUsageService::startMonitoring()
{
    auto check = std::make_shared<Check>();
    QFuture<void> future = check->promise.future();
    // Once disposed, the Check made above is released on return, so the returned future is already
    // finished.
    if (_disposed)
        return future;
    whenFinished(_taskManager.tasksAsync(), this, [this, check](const QFuture<std::optional<QList<Task>>> &listed) {
        // A listing that ends without a result counts as none; after the warning the check still
        // goes on with an empty task list.
        std::optional<QList<Task>> tasks = listed.resultCount() > 0 ? listed.result() : std::nullopt;
        if (!tasks)
            logger().warning(QStringLiteral("Error getting Windows tasks: the running processes could not be listed"));
        judge(check, tasks.value_or(QList<Task>{}));
    });
    return future;
}

void AppUsageService::judge(const std::shared_ptr<Check> &check, QList<Task> tasks)
{
    if (_disposed)
        return;
    // The checker is acquired anew for each check; a missing acquirer or an empty result ends the
    // check with the monitoring error.
    std::shared_ptr<SecurityChecker> checker = _checker ? _checker() : nullptr;
    if (!checker) {
        fail(check, kMonitoringFailed, QStringLiteral("no security checker is available"));
        return;
    }
    whenFinished(checker->performSecurityCheck(), this,
                 [this, check, checker, tasks = std::move(tasks)](const QFuture<SecurityStatusModel> &verdict) mutable {
                     if (_disposed)
                         return;
                     // A verdict future with no result is reported under the Windows monitoring
                     // error key.
                     if (verdict.resultCount() == 0)
                         fail(check, kWindowsFailed, QStringLiteral("the security check ended without a verdict"));
                     else
                         succeed(check, std::move(tasks), verdict.result());
                 });
}

void AppUsageService::succeed(const std::shared_ptr<Check> &, QList<Task> tasks, const SecurityStatusModel &verdict)
{
    // The new state starts from a copy of the current one, so fields not set here keep their
    // values.
    AppUsageState next = _state;
    next.runningTasks = std::move(tasks);
    next.securityStatus = verdict;
    next.isMonitoring = false;
    // A success clears any earlier error.
    next.error.reset();
    next.lastUpdateTime = QDateTime::currentDateTime();
    replaceState(_state, std::move(next));
    logSecurityWarnings(verdict);
}

void AppUsageService::fail(const std::shared_ptr<Check> &, const QString &key, const QString &reason)
{
    if (_disposed)
        return;
    AppUsageState next = _state;
    next.isMonitoring = false;
    next.error = _translate(key, reason);
    // The time stamp is the device's local wall time, not a Clock reading.
    next.lastUpdateTime = QDateTime::currentDateTime();
    replaceState(_state, std::move(next));
}

void AppUsageService::logSecurityWarnings(const SecurityStatusModel &verdict)
{
    // Each warning of the verdict is logged at debug level with a fixed prefix.
    for (const QString &warning : verdict.securityWarnings)
        logger().debug(QStringLiteral("SECURITY WARNING: ") + warning);
}

} // namespace exam
