#pragma once

#include "features/windows_manager/domain/Task.h"

#include <QFuture>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace exam {

class NativeTaskManager;

// The application's handle on the running processes: lists them, ends one,
// starts a program. A cheap value that shares one stateless system
// implementation. The plain calls block; the `Async` ones run on the thread
// pool so that the UI thread never waits for the system.
class TaskManager
{
public:
    explicit TaskManager(std::shared_ptr<const NativeTaskManager> native);

    // The implementation for the system the client runs on.
    static TaskManager platform();

    // Every running process; nothing when the system would not enumerate them.
    std::optional<QList<Task>> tasks() const;
    // Only the processes' names, in the order of tasks(); cheaper, as it
    // needs no descriptions and no icons.
    std::optional<QStringList> names() const;
    bool terminate(quint32 pid) const;
    bool run(const QString &command) const;

    QFuture<std::optional<QList<Task>>> tasksAsync() const;
    QFuture<bool> terminateAsync(quint32 pid) const;
    QFuture<bool> runAsync(const QString &command) const;

private:
    std::shared_ptr<const NativeTaskManager> _native;
};

} // namespace exam
