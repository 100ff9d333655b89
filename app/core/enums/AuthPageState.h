#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Which sign-in form a sign-in route shows. Never leaves the client.
enum class AuthPageState {
    EXISTS,
    LOGIN,
    SIGNUP,
    SENDCODE,
};

template<>
struct EnumInfo<AuthPageState>
{
    static constexpr std::string_view enumName = "AuthPageState";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 4> names = {
        "EXISTS",
        "LOGIN",
        "SIGNUP",
        "SENDCODE",
    };
};

} // namespace exam
