#pragma once

#include "features/windows_manager/data/MonitorProbe.h"

namespace exam {

// The display monitors through user32 and the primary one's physical monitor
// through dxva2 (capabilities and brightness over DDC/CI). Link with user32
// and dxva2.
class Win32MonitorProbe final : public MonitorProbe
{
public:
    MonitorReport probe() const override;
};

} // namespace exam
