/*
 * Builds the object that bundles the task manager and the monitor probe. The constructor accepts
 * any pair, so tests can pass fixed ones, while platform() picks the Win32 probe on Windows and
 * the screen probe elsewhere.
 */
#include "features/windows_manager/domain/DeviceTools.h"

#if defined(_WIN32)
#include "features/windows_manager/data/Win32MonitorProbe.h"
#else
#include "features/windows_manager/data/ScreenMonitorProbe.h"
#endif

namespace exam {

DeviceTools::DeviceTools(TaskManager taskManager, std::shared_ptr<const MonitorProbe> monitorProbe, QObject *parent)
    : QObject(parent)
    , _taskManager(std::move(taskManager))
    , _monitorProbe(std::move(monitorProbe))
{
}

DeviceTools *DeviceTools::platform(QObject *parent)
{
#if defined(_WIN32)
    auto probe = std::make_shared<Win32MonitorProbe>();
#else
    auto probe = std::make_shared<ScreenMonitorProbe>();
#endif
    // With no parent, the caller owns the returned object and must delete it.
    return new DeviceTools(TaskManager::platform(), std::move(probe), parent);
}

} // namespace exam
