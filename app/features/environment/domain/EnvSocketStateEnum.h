#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The connection state of the environment socket.
enum class EnvSocketStateEnum {
    disconnected,
    connected,
    error,
};

template<>
struct EnumInfo<EnvSocketStateEnum>
{
    static constexpr std::string_view enumName = "EnvSocketStateEnum";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"disconnected", "connected", "error"};
};

} // namespace exam
