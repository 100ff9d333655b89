#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The kind of input a sign-in form field gets. Never leaves the client.
enum class TextFormFeildType {
    TEXT,
    NUMBER,
    PASSWORD,
    DROPDOWN,
    MOBILE,
    CODE,
};

template<>
struct EnumInfo<TextFormFeildType>
{
    static constexpr std::string_view enumName = "TextFormFeildType";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 6> names = {
        "TEXT", "NUMBER", "PASSWORD", "DROPDOWN", "MOBILE", "CODE",
    };
};

} // namespace exam
