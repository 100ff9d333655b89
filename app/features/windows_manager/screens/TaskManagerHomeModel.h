#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/ProviderContainer.h"
#include "features/windows_manager/data/MonitorProbe.h"
#include "features/windows_manager/domain/TaskManager.h"
#include "features/windows_manager/domain/TaskSort.h"
#include "features/windows_manager/screens/TaskRow.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace exam {

// The task manager screen's state: the process list, the shown part of it
// (searched and sorted), the selected row, ending a process and starting a
// program. Listing, ending and starting run off the UI thread; their answers
// arrive as the signals below. QML makes it with no arguments and it takes
// the system's tools from the application's container.
class TaskManagerHomeModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::RecordListModel *rows READ rows CONSTANT)
    Q_PROPERTY(exam::TaskSortEnum::SortBy sortBy READ sortBy NOTIFY sortChanged)
    Q_PROPERTY(exam::TaskSortEnum::SortOrder sortOrder READ sortOrder NOTIFY sortChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    // The selected row's identifier; -1 for none. A number, as QML has no
    // 64-bit integer and identifiers use all 32 bits.
    Q_PROPERTY(double selectedPid READ selectedPid WRITE setSelectedPid NOTIFY selectedPidChanged)
    // True once the first listing has been shown.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit TaskManagerHomeModel(QObject *parent = nullptr);
    TaskManagerHomeModel(TaskManager taskManager, std::shared_ptr<const MonitorProbe> monitorProbe,
                         QObject *parent = nullptr);

    RecordListModel *rows() { return &_rows; }
    const QList<TaskRow> &shownRows() const { return _rows.items(); }
    SortBy sortBy() const { return _sortBy; }
    SortOrder sortOrder() const { return _sortOrder; }
    QString searchText() const { return _searchText; }
    double selectedPid() const { return _selectedPid; }
    void setSelectedPid(double pid);
    bool loaded() const { return _loaded; }
    // What the monitor probe wrote when the screen opened.
    QStringList monitorLines() const { return _monitorLines; }

    // The screen opened: reads the list, then runs the monitor probe.
    Q_INVOKABLE void open();
    // Reads the list anew and shows it whole, unfiltered.
    Q_INVOKABLE void loadTasks();
    // Reads the list anew and applies the search text, if any.
    Q_INVOKABLE void refresh();
    // Shows the tasks the text selects, sorted.
    Q_INVOKABLE void search(const QString &text);
    // Empties the search and reads the list anew.
    Q_INVOKABLE void clearSearch();
    // A column's header was pressed: a new column sorts ascending, the current
    // one again reverses the order.
    Q_INVOKABLE void sortByColumn(exam::TaskSortEnum::SortBy column);
    // Ends the process; answers with taskEnded().
    Q_INVOKABLE void endTask(qint64 pid, const QString &name);
    // Starts the command; an empty one does nothing. Answers with
    // runSucceeded() or runFailed().
    Q_INVOKABLE void runTask(const QString &command);

    // Replaces the full list, as a finished listing does.
    void showTasks(QList<Task> tasks, bool applySearch);
    void probeMonitors();

signals:
    void sortChanged();
    void searchTextChanged();
    void selectedPidChanged();
    void loadedChanged();
    // A text for the snack bar.
    void message(const QString &text);
    void taskEnded(bool ended, const QString &name);
    void runSucceeded(const QString &command);
    void runFailed(const QString &command);

private:
    void takeFromContainer();
    void list(bool applySearch);
    void showSorted(QList<Task> shown);

    TaskManager _taskManager;
    std::shared_ptr<const MonitorProbe> _monitorProbe;
    ProviderSubscription _tools;
    bool _tookFromContainer = false;

    QList<Task> _all;
    KeyedListModel<TaskRow, quint32> _rows{[](const TaskRow &row) { return row.pid; }, this};
    SortBy _sortBy = SortBy::Name;
    SortOrder _sortOrder = SortOrder::Ascending;
    QString _searchText;
    double _selectedPid = -1;
    bool _loaded = false;
    int _listing = 0; // the newest listing; older answers are dropped
    QStringList _monitorLines;
};

} // namespace exam
