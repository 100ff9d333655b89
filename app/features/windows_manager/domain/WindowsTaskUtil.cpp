/*
 * Reads the process list synchronously and treats a failed listing as an empty one.
 */
#include "features/windows_manager/domain/WindowsTaskUtil.h"

#include "features/windows_manager/domain/TaskManager.h"

namespace exam {

QList<Task> WindowsTaskUtil::loadTasks(const TaskManager &taskManager)
{
    return taskManager.tasks().value_or(QList<Task>{});
}

} // namespace exam
