#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The kind of a pairing message; travels as its name.
enum class MessageType {
    firstPeer,   // desktop to phone: who takes which exam
    confirmPeer, // phone to desktop: the pairing is accepted or not
    verify,      // phone to desktop: the face and room checks
};

template<>
struct EnumInfo<MessageType>
{
    static constexpr std::string_view enumName = "MessageType";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {
        "firstPeer",
        "confirmPeer",
        "verify",
    };
};

} // namespace exam
