#pragma once

#include "features/windows_manager/data/MonitorProbe.h"
#include "features/windows_manager/domain/TaskManager.h"

#include <QObject>

#include <memory>

namespace exam {

// The system's process interface and monitor probe, as one shared object the
// task manager screen reads; tests put fixed ones in their place.
class DeviceTools : public QObject
{
    Q_OBJECT
public:
    DeviceTools(TaskManager taskManager, std::shared_ptr<const MonitorProbe> monitorProbe, QObject *parent = nullptr);

    // The implementations for the system the client runs on.
    static DeviceTools *platform(QObject *parent = nullptr);

    const TaskManager &taskManager() const { return _taskManager; }
    std::shared_ptr<const MonitorProbe> monitorProbe() const { return _monitorProbe; }

private:
    TaskManager _taskManager;
    std::shared_ptr<const MonitorProbe> _monitorProbe;
};

} // namespace exam
