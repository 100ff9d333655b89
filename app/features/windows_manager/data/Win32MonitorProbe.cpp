/*
 * Probes the display monitors through Win32. It enumerates every monitor handle, finds the primary
 * one by its flags and records its rectangle. It then opens the primary's physical monitors and
 * reads the first one's description, DDC/CI capabilities and brightness. A failing step ends the
 * probe and leaves later fields empty, and only the two listing calls record a failure.
 */
#include "features/windows_manager/data/Win32MonitorProbe.h"

#if defined(_WIN32)

#include <windows.h>

#include <highlevelmonitorconfigurationapi.h>
#include <physicalmonitorenumerationapi.h>

namespace exam {

namespace {

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    // Each handle is appended to the vector passed as data, and returning TRUE keeps the
    // enumeration going.
    reinterpret_cast<std::vector<std::uintptr_t> *>(data)->push_back(reinterpret_cast<std::uintptr_t>(monitor));
    return TRUE;
}

std::optional<MONITORINFO> monitorInfo(std::uintptr_t monitor)
{
    MONITORINFO info{};
    info.cbSize = sizeof(MONITORINFO); // 40 bytes
    if (GetMonitorInfoW(reinterpret_cast<HMONITOR>(monitor), &info) != TRUE)
        return std::nullopt;
    return info;
}

std::string utf8(const wchar_t *text)
{
    // The conversion runs in two passes. The first asks for the size including the terminator, so
    // a size of 1 or less means an empty string or a failed conversion. Example: a 7-character
    // ASCII description gives a size of 8, and the terminator written by the second pass is then
    // cut off.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size) - 1);
    return out;
}

} // namespace

MonitorReport Win32MonitorProbe::probe() const
{
    MonitorReport report;
    // The list travels as the callback's data, so the probe keeps no state.
    const BOOL enumerated = EnumDisplayMonitors(nullptr, nullptr, collectMonitor,
                                                reinterpret_cast<LPARAM>(&report.monitors));
    if (enumerated == 0) {
        report.failure = MonitorProbeFailure{kEnumDisplayMonitorsCall, static_cast<long>(enumerated)};
        return report;
    }
    report.primary = findPrimaryMonitor(report.monitors, [](std::uintptr_t monitor) {
        const auto info = monitorInfo(monitor);
        return info && (info->dwFlags & MONITORINFOF_PRIMARY) != 0;
    });
    if (report.primary == 0)
        return report;
    if (const auto info = monitorInfo(report.primary)) {
        const RECT &r = info->rcMonitor;
        // Win32 gives edges, not sizes: left -1920 and right 0 give a width of 1920.
        report.primaryRect = MonitorRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

    const auto primary = reinterpret_cast<HMONITOR>(report.primary);
    DWORD count = 0;
    // No physical monitor, or a failed count, ends the probe with physicalCount left at 0.
    if (GetNumberOfPhysicalMonitorsFromHMONITOR(primary, &count) == 0 || count == 0)
        return report;
    report.physicalCount = count;

    std::vector<PHYSICAL_MONITOR> physical(count);
    const BOOL listed = GetPhysicalMonitorsFromHMONITOR(primary, count, physical.data());
    if (listed == 0) {
        report.failure = MonitorProbeFailure{kGetPhysicalMonitorsCall, static_cast<long>(listed)};
        return report;
    }
    // Only the first physical monitor is read, though physicalCount counts them all.
    const PHYSICAL_MONITOR &first = physical.front();
    PhysicalMonitor found;
    found.handle = reinterpret_cast<std::uintptr_t>(first.hPhysicalMonitor);
    found.description = utf8(first.szPhysicalMonitorDescription);
    DWORD capabilities = 0;
    DWORD colourTemperatures = 0;
    // Capabilities and brightness are optional. A monitor that does not answer over DDC/CI leaves
    // them empty without ending the probe.
    if (GetMonitorCapabilities(first.hPhysicalMonitor, &capabilities, &colourTemperatures) == TRUE)
        found.capabilities = capabilities;
    DWORD minimum = 0;
    DWORD current = 0;
    DWORD maximum = 0;
    if (GetMonitorBrightness(first.hPhysicalMonitor, &minimum, &current, &maximum) == TRUE)
        found.brightness = MonitorBrightness{minimum, current, maximum};
    report.physical = found;
    // The physical monitor handles are released once their fields are copied; the report keeps the
    // handle only as a number.
    DestroyPhysicalMonitors(count, physical.data());
    return report;
}

} // namespace exam

#endif // _WIN32
