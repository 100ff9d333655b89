#pragma once

#include "features/windows_manager/domain/Task.h"

#include <QList>

namespace exam {

class TaskManager;

// The process list for the checks, with a failed listing read as no
// processes. Holds no state.
class WindowsTaskUtil
{
public:
    // Blocks while the system is asked: call it off the UI thread.
    static QList<Task> loadTasks(const TaskManager &taskManager);
};

} // namespace exam
