/*
 * Converts a Task into a list row, registering its icon bytes with the icon provider.
 */
#include "features/windows_manager/screens/TaskRow.h"

#include "features/windows_manager/screens/TaskIconImageProvider.h"

namespace exam {

TaskRow TaskRow::of(const Task &task)
{
    return TaskRow{task.name, task.pid, task.description, TaskIconImageProvider::source(task.icon)};
}

} // namespace exam
