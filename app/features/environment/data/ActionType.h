#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// What a proctor's message to an examinee is; travels in lower case.
enum class ActionType {
    WARNING,
    EXPULSION,
    BOTH,
};

template<>
struct EnumInfo<ActionType>
{
    static constexpr std::string_view enumName = "ActionType";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    static constexpr std::array<std::string_view, 3> names = {
        "WARNING",
        "EXPULSION",
        "BOTH",
    };
};

} // namespace exam
