#pragma once

#include "features/windows_manager/data/NativeTaskManager.h"

namespace exam {

// The running Windows processes through kernel32, version, shell32, user32
// and gdi32. Link with psapi, version, shell32, user32, gdi32 and ole32.
class Win32TaskManager final : public NativeTaskManager
{
public:
    std::optional<std::vector<NativeTask>> tasks() const override;
    bool terminate(std::uint32_t pid) const override;
    bool run(const std::u16string &command) const override;
};

} // namespace exam
