#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The sign-in status kept by the reachability notifier. Never leaves the client.
enum class AuthStatus {
    init,
    authenticated,
    unauthenticated,
};

template<>
struct EnumInfo<AuthStatus>
{
    static constexpr std::string_view enumName = "AuthStatus";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {
        "init",
        "authenticated",
        "unauthenticated",
    };
};

} // namespace exam
