#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// How serious a proctor's warning is; travels in lower case.
enum class SeverityLevel {
    LOW,
    MEDIUM,
    HIGH,
    CRITICAL,
};

template<>
struct EnumInfo<SeverityLevel>
{
    static constexpr std::string_view enumName = "SeverityLevel";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    static constexpr std::array<std::string_view, 4> names = {
        "LOW",
        "MEDIUM",
        "HIGH",
        "CRITICAL",
    };
};

} // namespace exam
