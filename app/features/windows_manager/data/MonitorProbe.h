#pragma once

// Kept free of Qt: the Windows probe is plain Win32 code that is also built
// and tested on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace exam {

struct MonitorBrightness
{
    std::uint32_t minimum = 0;
    std::uint32_t current = 0;
    std::uint32_t maximum = 0;
};

struct MonitorRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const MonitorRect &) const = default;
};

// The first physical monitor behind the primary display monitor.
struct PhysicalMonitor
{
    std::uintptr_t handle = 0;
    std::string description; // UTF-8
    // The capability mask; none when the monitor does not answer DDC/CI.
    std::optional<std::uint32_t> capabilities;
    std::optional<MonitorBrightness> brightness;
};

// A system call that ended the probe early, with what it returned.
struct MonitorProbeFailure
{
    std::string call;
    long result = 0;
};

// What the monitor probe found, step by step; a step that did not run leaves
// its field empty.
struct MonitorReport
{
    std::vector<std::uintptr_t> monitors; // display monitor handles, in enumeration order
    std::uintptr_t primary = 0;           // 0 when no monitor is marked primary
    std::optional<MonitorRect> primaryRect;
    std::uint32_t physicalCount = 0;
    std::optional<PhysicalMonitor> physical;
    std::optional<MonitorProbeFailure> failure;
};

// Facts about the display monitors, for the debug output only: nothing is
// shown to the user and nothing depends on them.
class MonitorProbe
{
public:
    virtual ~MonitorProbe() = default;
    virtual MonitorReport probe() const = 0;
};

inline constexpr char kEnumDisplayMonitorsCall[] = "EnumDisplayMonitors";
inline constexpr char kGetPhysicalMonitorsCall[] = "GetPhysicalMonitorsFromHMONITOR";

// The handle of the first monitor whose flags mark it primary; 0 for none.
// `isPrimary` answers for one handle (false when it cannot be asked).
template<typename IsPrimary>
std::uintptr_t findPrimaryMonitor(const std::vector<std::uintptr_t> &monitors, IsPrimary isPrimary)
{
    for (const std::uintptr_t monitor : monitors)
        if (isPrimary(monitor))
            return monitor;
    return 0;
}

// One line per capability of the mask, in a fixed order.
std::vector<std::string> monitorCapabilityLines(std::uint32_t mask);
// The debug lines of a report, in the order the probe found the facts; the
// failure, if any, is not among them (see monitorFailureLine()).
std::vector<std::string> monitorReportLines(const MonitorReport &report);
// The line that names the call that ended the probe.
std::string monitorFailureLine(const MonitorProbeFailure &failure);

} // namespace exam
