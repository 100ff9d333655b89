/*
 * Tests the monitor probe's text output and the Qt-based probe. monitorCapabilityLines turns a
 * capability mask into lines. monitorReportLines turns a MonitorReport into the lines the task
 * manager shows, stopping where a recorded failure happened, and monitorFailureLine names the
 * failed call. ScreenMonitorProbe fills a report from the application's screens, and
 * TaskManagerHomeModel prints it after probeMonitors.
 */
#include "features/windows_manager/data/MonitorProbe.h"
#include "features/windows_manager/data/ScreenMonitorProbe.h"
#include "features/windows_manager/screens/TaskManagerHomeModel.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace exam;

namespace {

using Lines = std::vector<std::string>;

} // namespace

// Bits 0 to 3 each add one line, in bit order. Mask 0 gives the single no-capabilities line; 0x30
// sets only higher bits and gives no lines.
TEST(MonitorProbe, PrintsEachCapabilityOfTheMask)
{
    struct Case
    {
        std::uint32_t mask;
        Lines lines;
    };
    const Case cases[] = {
        {0x0, {" - No capabilities supported"}},
        {0x1, {" - Supports technology type functions"}},
        {0x6, {" - Supports brightness functions", " - Supports contrast functions"}},
        {0xF,
         {" - Supports technology type functions", " - Supports brightness functions", " - Supports contrast functions",
          " - Supports color temperature functions"}},
        {0x30, {}}, // other bits write nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(monitorCapabilityLines(c.mask), c.lines) << c.mask;
}

// A physical monitor without capabilities ends with the DDC/CI line. With a capability and a
// brightness, the last three lines list them instead.
TEST(MonitorProbe, ReportLinesFollowWhatTheProbeFound)
{
    MonitorReport twoScreens;
    twoScreens.monitors = {11, 22};
    twoScreens.primary = 22;
    twoScreens.physicalCount = 1;
    twoScreens.physical = PhysicalMonitor{5, "Generic PnP Monitor", std::nullopt, std::nullopt};
    EXPECT_EQ(monitorReportLines(twoScreens),
              (Lines{"Number of monitors: 2", "Primary monitor handle: 22", "Number of physical monitors: 1",
                     "Physical monitor handle: 5", "Physical monitor description: Generic PnP Monitor",
                     "Monitor does not support DDC/CI."}));

    MonitorReport ddc = twoScreens;
    ddc.physical->capabilities = 0x2;
    ddc.physical->brightness = MonitorBrightness{0, 70, 100};
    const Lines ddcLines = monitorReportLines(ddc);
    EXPECT_EQ(Lines(ddcLines.end() - 3, ddcLines.end()), (Lines{"Capabilities: ", " - Supports brightness functions",
                                                                "Brightness: minimum(0), current(70), maximum(100)"}));

    MonitorReport noPhysical;
    noPhysical.monitors = {7};
    noPhysical.primary = 7;
    EXPECT_EQ(monitorReportLines(noPhysical),
              (Lines{"Number of monitors: 1", "Primary monitor handle: 7", "No physical monitors attached."}));

    // A failed call ends the probe where it happened.
    MonitorReport notEnumerated;
    // A failure at the first call prints nothing. A failure at the physical-monitor listing keeps
    // the lines already printed, its count included, and adds nothing after them.
    notEnumerated.failure = MonitorProbeFailure{kEnumDisplayMonitorsCall, 0};
    EXPECT_EQ(monitorReportLines(notEnumerated), Lines{});
    EXPECT_EQ(monitorFailureLine(*notEnumerated.failure), "Monitor probe ended: EnumDisplayMonitors returned 0");
    MonitorReport notListed = noPhysical;
    notListed.physicalCount = 2;
    notListed.failure = MonitorProbeFailure{kGetPhysicalMonitorsCall, 0};
    EXPECT_EQ(monitorReportLines(notListed),
              (Lines{"Number of monitors: 1", "Primary monitor handle: 7", "Number of physical monitors: 2"}));
}

TEST(MonitorProbe, ReportsThisMachinesScreenAndTheScreenModelPrintsIt)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    const auto probe = std::make_shared<ScreenMonitorProbe>();
    const MonitorReport report = probe->probe();
    EXPECT_EQ(report.monitors.size(), static_cast<std::size_t>(screens.size()));
    // The primary handle is the address of the primary QScreen.
    EXPECT_EQ(report.primary, reinterpret_cast<std::uintptr_t>(QGuiApplication::primaryScreen()));
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(report.primaryRect.has_value());
    EXPECT_EQ(*report.primaryRect, (MonitorRect{geometry.x(), geometry.y(), geometry.width(), geometry.height()}));
    EXPECT_FALSE(report.failure.has_value());

    QObject owner;
    // A TaskManager with no native manager, since only monitor probing is used here.
    TaskManagerHomeModel model(TaskManager(nullptr), probe, &owner);
    model.probeMonitors();
    const QStringList lines = model.monitorLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("Number of monitors: %1").arg(screens.size()));
    EXPECT_EQ(lines.at(1), QStringLiteral("Primary monitor handle: %1").arg(report.primary));
    // Screens found through Qt come with no DDC/CI data, so the last line says so.
    EXPECT_EQ(lines.last(), QStringLiteral("Monitor does not support DDC/CI."));
}
