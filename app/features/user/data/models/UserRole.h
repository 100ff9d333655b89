#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// What a user may do; travels under its name.
enum class UserRole {
    admin,
    teacher,
    user,
};

template<>
struct EnumInfo<UserRole>
{
    static constexpr std::string_view enumName = "UserRole";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"admin", "teacher", "user"};
};

} // namespace exam
