#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The connection state of the chat socket; never on the wire.
enum class SocketStateEnum { connecting, connected, disconnected, error };

template<>
struct EnumInfo<SocketStateEnum>
{
    static constexpr std::string_view enumName = "SocketStateEnum";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 4> names = {"connecting", "connected", "disconnected", "error"};
};

} // namespace exam
