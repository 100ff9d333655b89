#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Whether a voice assistant may run during an exam; this client blocks it.
enum class GoogleAssistantMode {
    allowed,
    monitored,
    blocked,
};

template<>
struct EnumInfo<GoogleAssistantMode>
{
    static constexpr std::string_view enumName = "GoogleAssistantMode";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"allowed", "monitored", "blocked"};
};

} // namespace exam
