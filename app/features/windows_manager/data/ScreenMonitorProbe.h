#pragma once

#include "features/windows_manager/data/MonitorProbe.h"

namespace exam {

// The display monitors as Qt's screens report them, for systems with no
// monitor interface of their own. Qt does not speak DDC/CI, so the physical
// monitor reports no capabilities and no brightness.
class ScreenMonitorProbe final : public MonitorProbe
{
public:
    MonitorReport probe() const override;
};

} // namespace exam
