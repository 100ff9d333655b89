#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The severity of a device report; travels in lower case ("low").
enum class ReportSeverity {
    LOW,
    MEDIUM,
    HIGH,
    CRITICAL,
};

template<>
struct EnumInfo<ReportSeverity>
{
    static constexpr std::string_view enumName = "ReportSeverity";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    static constexpr std::array<std::string_view, 4> names = {
        "LOW",
        "MEDIUM",
        "HIGH",
        "CRITICAL",
    };
};

} // namespace exam
