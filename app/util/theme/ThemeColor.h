/*
 * Base colours a scheme can be built from, with their text names. The names array must follow the
 * enum's order.
 */
#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Base colour of a colour scheme.
enum class ThemeColor {
    red,
    green,
    blue,
    yellow,
    pink,
    khaki,
};

template<>
struct EnumInfo<ThemeColor>
{
    static constexpr std::string_view enumName = "ThemeColor";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 6> names = {"red", "green", "blue", "yellow", "pink", "khaki"};
};

} // namespace exam
