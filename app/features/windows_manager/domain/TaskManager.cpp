/*
 * Adapts a NativeTaskManager to Qt types: each call forwards to the shared native object, and
 * listings are converted from UTF-16 strings and byte vectors into Task values. A null pointer
 * given to the constructor, or a system with no implementation, falls back to NoTaskManager, so
 * _native is never null. The Async variants capture a copy of the shared pointer, which keeps the
 * native object alive until the pool thread finishes, even if this TaskManager is destroyed first.
 */
#include "features/windows_manager/domain/TaskManager.h"

#include "features/windows_manager/data/NativeTaskManager.h"

#if defined(_WIN32)
#include "features/windows_manager/data/Win32TaskManager.h"
#elif defined(__linux__)
#include "features/windows_manager/data/LinuxTaskManager.h"
#endif

#include <QtConcurrent/QtConcurrentRun>

namespace exam {

namespace {

// For systems with no process interface: lists nothing, ends nothing.
class NoTaskManager final : public NativeTaskManager
{
public:
    // nullopt reports that listing failed, which is different from a system with no processes.
    std::optional<std::vector<NativeTask>> tasks() const override { return std::nullopt; }
    bool terminate(std::uint32_t) const override { return false; }
    bool run(const std::u16string &) const override { return false; }
};

Task toTask(const NativeTask &native)
{
    Task task;
    task.icon = QByteArray(reinterpret_cast<const char *>(native.icon.data()),
                           static_cast<qsizetype>(native.icon.size()));
    task.name = QString::fromStdU16String(native.name);
    task.pid = native.pid;
    task.description = QString::fromStdU16String(native.description);
    return task;
}

std::optional<QList<Task>> listTasks(const NativeTaskManager &native)
{
    const auto listed = native.tasks();
    // A failed listing stays nullopt instead of becoming an empty list, so callers can tell the
    // two cases apart.
    if (!listed)
        return std::nullopt;
    QList<Task> tasks;
    tasks.reserve(static_cast<qsizetype>(listed->size()));
    for (const NativeTask &task : *listed)
        tasks.append(toTask(task));
    return tasks;
}

} // namespace

TaskManager::TaskManager(std::shared_ptr<const NativeTaskManager> native)
    : _native(native ? std::move(native) : std::make_shared<NoTaskManager>())
{
}

TaskManager TaskManager::platform()
{
#if defined(_WIN32)
    // Created once per process; every TaskManager returned by platform() shares this one instance.
    static const auto native = std::make_shared<Win32TaskManager>();
#elif defined(__linux__)
    static const auto native = std::make_shared<LinuxTaskManager>();
#else
    static const auto native = std::make_shared<NoTaskManager>();
#endif
    return TaskManager(native);
}

std::optional<QList<Task>> TaskManager::tasks() const
{
    return listTasks(*_native);
}

std::optional<QStringList> TaskManager::names() const
{
    const auto listed = _native->names();
    if (!listed)
        return std::nullopt;
    QStringList names;
    names.reserve(static_cast<qsizetype>(listed->size()));
    for (const std::u16string &name : *listed)
        names.append(QString::fromStdU16String(name));
    return names;
}

bool TaskManager::terminate(quint32 pid) const
{
    return _native->terminate(pid);
}

bool TaskManager::run(const QString &command) const
{
    return _native->run(command.toStdU16String());
}

QFuture<std::optional<QList<Task>>> TaskManager::tasksAsync() const
{
    // The lambda owns its own copy of the pointer, so the listing still runs safely if the
    // TaskManager goes away meanwhile.
    return QtConcurrent::run([native = _native] { return listTasks(*native); });
}

QFuture<bool> TaskManager::terminateAsync(quint32 pid) const
{
    return QtConcurrent::run([native = _native, pid] { return native->terminate(pid); });
}

QFuture<bool> TaskManager::runAsync(const QString &command) const
{
    // The command is converted to UTF-16 on the calling thread, and the lambda captures the
    // converted copy.
    return QtConcurrent::run([native = _native, command = command.toStdU16String()] { return native->run(command); });
}

} // namespace exam
