#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Where a device report read from the server comes from; travels in lower case.
enum class ReportSource {
    FACE_VERIFICATION,
    BEHAVIOR_ANALYSIS,
    ROOM_MONITORING,
    MANUAL,
};

template<>
struct EnumInfo<ReportSource>
{
    static constexpr std::string_view enumName = "ReportSource";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    static constexpr std::array<std::string_view, 4> names = {
        "FACE_VERIFICATION",
        "BEHAVIOR_ANALYSIS",
        "ROOM_MONITORING",
        "MANUAL",
    };
};

} // namespace exam
