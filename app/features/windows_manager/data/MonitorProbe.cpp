/*
 * Turns a MonitorReport into debug text lines. The capability mask becomes one line per known bit,
 * and the report becomes lines in probe order that stop where the probe stopped. The failure is
 * formatted separately by monitorFailureLine().
 */
#include "features/windows_manager/data/MonitorProbe.h"

namespace exam {

// Only the four low bits are named; other set bits give no line. Example: 0x6 yields the
// brightness and contrast lines, and 0 yields only the no-capabilities line.
std::vector<std::string> monitorCapabilityLines(std::uint32_t mask)
{
    std::vector<std::string> lines;
    if (mask == 0)
        lines.emplace_back(" - No capabilities supported");
    if (mask & 0x1U)
        lines.emplace_back(" - Supports technology type functions");
    if (mask & 0x2U)
        lines.emplace_back(" - Supports brightness functions");
    if (mask & 0x4U)
        lines.emplace_back(" - Supports contrast functions");
    if (mask & 0x8U)
        lines.emplace_back(" - Supports color temperature functions");
    return lines;
}

std::vector<std::string> monitorReportLines(const MonitorReport &report)
{
    std::vector<std::string> lines;
    // When the enumeration itself failed there is nothing to list, so the result is empty and only
    // the failure line is left to show.
    if (report.failure && report.failure->call == kEnumDisplayMonitorsCall)
        return lines;
    lines.push_back("Number of monitors: " + std::to_string(report.monitors.size()));
    lines.push_back("Primary monitor handle: " + std::to_string(report.primary));
    // A count of 0 also covers probes that stopped before counting, such as one that found no
    // primary monitor.
    if (report.physicalCount == 0) {
        lines.emplace_back("No physical monitors attached.");
        return lines;
    }
    lines.push_back("Number of physical monitors: " + std::to_string(report.physicalCount));
    // A count with no physical monitor means the physical monitors could not be listed.
    if (!report.physical)
        return lines;
    const PhysicalMonitor &physical = *report.physical;
    lines.push_back("Physical monitor handle: " + std::to_string(physical.handle));
    lines.push_back("Physical monitor description: " + physical.description);
    if (physical.capabilities) {
        lines.emplace_back("Capabilities: ");
        for (std::string &line : monitorCapabilityLines(*physical.capabilities))
            lines.push_back(std::move(line));
    } else {
        lines.emplace_back("Monitor does not support DDC/CI.");
    }
    if (physical.brightness)
        lines.push_back("Brightness: minimum(" + std::to_string(physical.brightness->minimum) + "), current("
                        + std::to_string(physical.brightness->current) + "), maximum("
                        + std::to_string(physical.brightness->maximum) + ")");
    return lines;
}

std::string monitorFailureLine(const MonitorProbeFailure &failure)
{
    // Example: "Monitor probe ended: EnumDisplayMonitors returned 0".
    return "Monitor probe ended: " + failure.call + " returned " + std::to_string(failure.result);
}

} // namespace exam
