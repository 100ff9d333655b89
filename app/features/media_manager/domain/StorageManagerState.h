#pragma once

#include "features/media_manager/domain/ItemStorageState.h"

#include <QHash>
#include <QStringList>

namespace exam {

// The transfer table: every task of the run by id, in the order they were
// filed, and the ids sorted by status. Replaced whole on every change.
struct StorageManagerState
{
    QStringList taskOrder; // the keys of taskStates, in insertion order
    QHash<QString, ItemStorageState> taskStates;
    QStringList activeTaskIds;    // initial or loading
    QStringList completedTaskIds; // success
    QStringList failedTaskIds;    // error
    QStringList cancelledTaskIds; // cancelled
    int maxConcurrentTasks = 3;

    // The loading tasks, in table order.
    QList<ItemStorageState> getTasksByStatus() const;
    // The same list.
    QList<ItemStorageState> activeTasks() const { return getTasksByStatus(); }
    // At least one task is loading.
    bool hasActiveTasks() const;
    bool isMaxConcurrentTasksReached() const;
    std::optional<ItemStorageState> getTask(const QString &taskId) const;
    // Every task, in table order.
    QList<ItemStorageState> tasks() const;

    bool operator==(const StorageManagerState &other) const;
    QString toString() const;
};

size_t qHash(const StorageManagerState &state, size_t seed = 0);

} // namespace exam
