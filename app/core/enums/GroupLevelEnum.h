#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// A member's level in a group; travels under its name ("TEACHER").
enum class GroupLevelEnum {
    CLASSMATE,
    TEACHER,
    ADMIN,
};

template<>
struct EnumInfo<GroupLevelEnum>
{
    static constexpr std::string_view enumName = "GroupLevelEnum";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {
        "CLASSMATE",
        "TEACHER",
        "ADMIN",
    };
};

} // namespace exam
