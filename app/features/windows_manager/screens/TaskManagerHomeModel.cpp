/*
 * Drives the task manager screen. It takes the TaskManager and monitor probe from the provider
 * container when first needed, runs listings on the thread pool, and turns each answer into
 * filtered, sorted TaskRow items in the keyed row model. _all keeps the last full listing, so
 * search and sort work on it without asking the system again. Listings are numbered so that only
 * the newest answer is shown. Ending and starting processes answer through signals, and a
 * successful end starts a new listing.
 */
#include "features/windows_manager/screens/TaskManagerHomeModel.h"

#include "core/logging/Logger.h"
#include "core/threads/Background.h"
#include "features/windows_manager/WindowsManagerProviders.h"
#include "features/windows_manager/domain/DeviceTools.h"

namespace exam {

// The null pointer makes TaskManager use its do-nothing implementation until the container
// provides a real one.
TaskManagerHomeModel::TaskManagerHomeModel(QObject *parent)
    : QObject(parent)
    , _taskManager(nullptr)
{
}

// Setting _tookFromContainer keeps the injected tools: takeFromContainer never replaces them.
TaskManagerHomeModel::TaskManagerHomeModel(TaskManager taskManager, std::shared_ptr<const MonitorProbe> monitorProbe,
                                           QObject *parent)
    : QObject(parent)
    , _taskManager(std::move(taskManager))
    , _monitorProbe(std::move(monitorProbe))
    , _tookFromContainer(true)
{
}

void TaskManagerHomeModel::takeFromContainer()
{
    // The one place the screen's model reads the application's container:
    // QML makes it with no arguments.
    if (_tookFromContainer)
        return;
    _tookFromContainer = true;
    ProviderContainer *container = ProviderContainer::current();
    if (!container)
        return;
    _tools = container->watch(deviceToolsProvider);
    // If the container has no DeviceTools, the do-nothing manager and null probe stay in place:
    // listings come back empty and probing is skipped.
    if (const auto *tools = _tools.get<DeviceTools>()) {
        _taskManager = tools->taskManager();
        _monitorProbe = tools->monitorProbe();
    }
}

void TaskManagerHomeModel::open()
{
    takeFromContainer();
    loadTasks();
    probeMonitors();
}

void TaskManagerHomeModel::loadTasks()
{
    list(false);
}

void TaskManagerHomeModel::refresh()
{
    list(true);
}

void TaskManagerHomeModel::list(bool applySearch)
{
    takeFromContainer();
    // Each call takes a new number. If listing 1 finishes after listing 2 has started, its number
    // no longer equals _listing and its answer is dropped, so an older answer never overwrites a
    // newer one.
    const int listing = ++_listing;
    whenFinished(_taskManager.tasksAsync(), this,
                 [this, listing, applySearch](const QFuture<std::optional<QList<Task>>> &done) {
                     if (listing != _listing)
                         return;
                     showTasks(done.result().value_or(QList<Task>()), applySearch);
                 });
}

void TaskManagerHomeModel::showTasks(QList<Task> tasks, bool applySearch)
{
    _all = std::move(tasks);
    // loadTasks passes false and shows every task even while _searchText is set; refresh passes
    // true.
    showSorted(applySearch ? searchTasks(_all, _searchText) : _all);
    if (!_loaded) {
        _loaded = true;
        emit loadedChanged();
    }
}

void TaskManagerHomeModel::showSorted(QList<Task> shown)
{
    sortTasks(shown, _sortBy, _sortOrder);
    QList<TaskRow> rows;
    rows.reserve(shown.size());
    for (const Task &task : std::as_const(shown))
        rows.append(TaskRow::of(task));
    _rows.setItems(std::move(rows));
}

void TaskManagerHomeModel::search(const QString &text)
{
    if (_searchText != text) {
        _searchText = text;
        emit searchTextChanged();
    }
    // Filters the last listing without reading the system; an unchanged text still filters and
    // sorts again.
    showSorted(searchTasks(_all, _searchText));
}

void TaskManagerHomeModel::clearSearch()
{
    if (!_searchText.isEmpty()) {
        _searchText.clear();
        emit searchTextChanged();
    }
    // Clearing the search reads the system again instead of only showing _all.
    loadTasks();
}

void TaskManagerHomeModel::sortByColumn(SortBy column)
{
    // Pressing Name while sorted by Name ascending gives Name descending. Pressing Pid from there
    // gives Pid ascending.
    if (column == _sortBy)
        _sortOrder = _sortOrder == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    else
        _sortOrder = SortOrder::Ascending;
    _sortBy = column;
    emit sortChanged();
    QList<Task> shown;
    shown.reserve(_rows.count());
    // Re-sorting keeps the shown selection: the rows' tasks, from the full list.
    for (const Task &task : std::as_const(_all))
        if (_rows.rowOf(task.pid) >= 0)
            shown.append(task);
    showSorted(std::move(shown));
}

void TaskManagerHomeModel::setSelectedPid(double pid)
{
    if (_selectedPid == pid)
        return;
    _selectedPid = pid;
    emit selectedPidChanged();
}

void TaskManagerHomeModel::endTask(qint64 pid, const QString &name)
{
    takeFromContainer();
    // Identifiers outside the unsigned 32-bit range name no process.
    if (pid < 0 || pid > std::numeric_limits<quint32>::max()) {
        // Fails at once without calling the system; for example, -1 or 4294967296 cannot be a pid.
        emit message(QStringLiteral("Failed to end task \"%1\"").arg(name));
        emit taskEnded(false, name);
        return;
    }
    whenFinished(_taskManager.terminateAsync(static_cast<quint32>(pid)), this, [this, name](const QFuture<bool> &done) {
        const bool ended = done.result();
        if (ended) {
            emit message(QStringLiteral("Task \"%1\" ended successfully").arg(name));
            // Only a successful end reloads, and unfiltered, because loadTasks ignores the search
            // text.
            loadTasks();
        } else {
            emit message(QStringLiteral("Failed to end task \"%1\"").arg(name));
        }
        emit taskEnded(ended, name);
    });
}

void TaskManagerHomeModel::runTask(const QString &command)
{
    takeFromContainer();
    if (command.isEmpty())
        return;
    // An empty command returned above, so only non-empty commands reach the system. A failure
    // emits runFailed but, unlike endTask, no message.
    whenFinished(_taskManager.runAsync(command), this, [this, command](const QFuture<bool> &done) {
        if (done.result()) {
            emit message(QStringLiteral("Task \"%1\" started successfully").arg(command));
            emit runSucceeded(command);
        } else {
            emit runFailed(command);
        }
    });
}

void TaskManagerHomeModel::probeMonitors()
{
    takeFromContainer();
    if (!_monitorProbe)
        return;
    // Debug output only: what the probe finds changes nothing on the screen.
    const MonitorReport report = _monitorProbe->probe();
    // The lines from any previous probe are replaced, not added to.
    _monitorLines.clear();
    for (const std::string &line : monitorReportLines(report)) {
        _monitorLines.append(QString::fromStdString(line));
        logger().debug(_monitorLines.last());
    }
    if (report.failure)
        logger().warning(QString::fromStdString(monitorFailureLine(*report.failure)));
}

} // namespace exam
