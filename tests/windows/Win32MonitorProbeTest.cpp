// The monitor probe under Wine: the one display of the virtual screen is
// found, marked primary and measured as the system measures the screen.
#include "features/windows_manager/data/Win32MonitorProbe.h"

#include <windows.h>

#include <gtest/gtest.h>

using exam::MonitorRect;
using exam::MonitorReport;
using exam::Win32MonitorProbe;

TEST(Win32MonitorProbe, ReportsTheVirtualScreen)
{
    const MonitorReport report = Win32MonitorProbe().probe();
    ASSERT_FALSE(report.failure.has_value()) << report.failure->call;
    EXPECT_EQ(report.monitors.size(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
    ASSERT_NE(report.primary, 0u);

    // The primary monitor starts at the origin and has the primary screen's size.
    const POINT origin{0, 0};
    EXPECT_EQ(report.primary, reinterpret_cast<std::uintptr_t>(MonitorFromPoint(origin, MONITOR_DEFAULTTONULL)));
    ASSERT_TRUE(report.primaryRect.has_value());
    EXPECT_EQ(*report.primaryRect, (MonitorRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    // With one monitor, it is the whole virtual screen.
    if (report.monitors.size() == 1)
        EXPECT_EQ(*report.primaryRect,
                  (MonitorRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                               GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}));

    const std::vector<std::string> lines = exam::monitorReportLines(report);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Number of monitors: " + std::to_string(report.monitors.size()));
    EXPECT_EQ(lines[1], "Primary monitor handle: " + std::to_string(report.primary));
}
