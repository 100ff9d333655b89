/*
 * Builds debug texts and hashes for transfer tasks and for the transfer table, and answers queries
 * over the table. taskOrder gives the filing order and taskStates holds each task by id; the
 * queries walk taskOrder so results follow that order. The status id lists are carried along and
 * compared, but the loading queries read each task's status instead.
 */
#include "features/media_manager/domain/StorageManagerState.h"

#include <QHashFunctions>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Unset values print as "null", and times print as ISO 8601 with milliseconds.
QString orNull(const std::optional<QString> &text)
{
    return text ? *text : u"null"_s;
}

QString orNull(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : u"null"_s;
}

QString orNull(const std::optional<QDateTime> &time)
{
    return time ? time->toString(Qt::ISODateWithMs) : u"null"_s;
}

QString listText(const QStringList &ids)
{
    return u"["_s + ids.join(u", "_s) + u"]"_s;
}

} // namespace

QString toText(ItemStorageTaskStatus status)
{
    // Indexed by the enum's integer value, so this order must stay the same as the declaration
    // order of ItemStorageTaskStatus.
    static const char *names[] = {"initial", "loading", "success", "error", "cancelled"};
    return u"ItemStorageTaskStatus."_s + QLatin1String(names[int(status)]);
}

QString toText(StorageMode mode)
{
    return mode == StorageMode::upload ? u"StorageMode.upload"_s : u"StorageMode.download"_s;
}

QString ItemStorageState::toString() const
{
    // Files are shown by name only.
    QStringList files;
    for (const PickedFile &file : localFiles)
        files.append(file.name);
    // The first arg call fills %1–%9; the second fills the remaining markers lowest first, so
    // %10–%14 get startTime through fileId. The cancel token shows only whether one is set, and
    // modelName is not printed.
    return u"ItemStorageState(uuid: %1, propertyType: %2, storageMode: %3, errorMessage: %4, cancelToken: %5, "
           u"progress: %6, status: %7, localFiles: [%8], downloadPath: %9, startTime: %10, endTime: %11, "
           u"totalBytes: %12, receivedBytes: %13, fileId: %14)"_s
               .arg(uuid, orNull(propertyType), toText(storageMode), orNull(errorMessage),
                    cancelToken ? u"CancelToken"_s : u"null"_s, QString::number(progress), toText(status),
                    files.join(u", "_s), orNull(downloadPath))
               .arg(orNull(startTime), orNull(endTime), orNull(totalBytes), orNull(receivedBytes), orNull(fileId));
}

size_t qHash(const ItemStorageState &t, size_t seed)
{
    // Only some fields are hashed; each of them takes part in the defaulted ==, so equal tasks
    // still hash equal.
    return qHashMulti(seed, t.uuid, int(t.storageMode), int(t.status), t.progress, t.fileId.value_or(-1),
                      t.receivedBytes.value_or(-1), t.totalBytes.value_or(-1));
}

QList<ItemStorageState> StorageManagerState::getTasksByStatus() const
{
    // Walks taskOrder rather than the hash, so the loading tasks come out in filing order.
    QList<ItemStorageState> loading;
    for (const QString &id : taskOrder)
        if (taskStates.value(id).status == ItemStorageTaskStatus::loading)
            loading.append(taskStates.value(id));
    return loading;
}

bool StorageManagerState::hasActiveTasks() const
{
    // Order does not matter for a yes/no answer, so the hash itself is searched.
    return std::any_of(taskStates.cbegin(), taskStates.cend(),
                       [](const ItemStorageState &task) { return task.status == ItemStorageTaskStatus::loading; });
}

bool StorageManagerState::isMaxConcurrentTasksReached() const
{
    // Only loading tasks count, not tasks that are still initial. For example, three loading tasks
    // with the default limit of 3 give true.
    return getTasksByStatus().size() >= maxConcurrentTasks;
}

std::optional<ItemStorageState> StorageManagerState::getTask(const QString &taskId) const
{
    const auto found = taskStates.constFind(taskId);
    if (found == taskStates.constEnd())
        return std::nullopt;
    return *found;
}

QList<ItemStorageState> StorageManagerState::tasks() const
{
    QList<ItemStorageState> list;
    // Relies on taskOrder holding exactly the keys of taskStates; each id is looked up once, in
    // order.
    for (const QString &id : taskOrder)
        list.append(taskStates.value(id));
    return list;
}

bool StorageManagerState::operator==(const StorageManagerState &other) const
{
    // taskOrder is compared separately because QHash equality ignores order.
    return taskOrder == other.taskOrder && taskStates == other.taskStates && activeTaskIds == other.activeTaskIds
           && completedTaskIds == other.completedTaskIds && failedTaskIds == other.failedTaskIds
           && cancelledTaskIds == other.cancelledTaskIds && maxConcurrentTasks == other.maxConcurrentTasks;
}

QString StorageManagerState::toString() const
{
    QStringList entries;
    for (const QString &id : taskOrder)
        entries.append(id + u": "_s + taskStates.value(id).toString());
    // maxConcurrentTasks is an int and goes in through a second arg call, which fills the one
    // marker left, %6.
    return u"StorageManagerState(taskStates: {%1}, activeTaskIds: %2, completedTaskIds: %3, failedTaskIds: %4, "
           u"cancelledTaskIds: %5, maxConcurrentTasks: %6)"_s
               .arg(entries.join(u", "_s), listText(activeTaskIds), listText(completedTaskIds), listText(failedTaskIds),
                    listText(cancelledTaskIds))
               .arg(maxConcurrentTasks);
}

size_t qHash(const StorageManagerState &s, size_t seed)
{
    // Task states are folded in taskOrder order rather than in hash iteration order, so equal
    // tables always hash equal.
    size_t hash = qHashMulti(seed, s.taskOrder, s.activeTaskIds, s.completedTaskIds, s.failedTaskIds,
                             s.cancelledTaskIds, s.maxConcurrentTasks);
    for (const QString &id : s.taskOrder)
        hash = qHash(s.taskStates.value(id), hash);
    return hash;
}

} // namespace exam
