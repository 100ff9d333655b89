#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Contrast level of a colour scheme.
enum class ThemeContrast {
    low,
    medium,
    high,
};

template<>
struct EnumInfo<ThemeContrast>
{
    static constexpr std::string_view enumName = "ThemeContrast";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"low", "medium", "high"};
};

} // namespace exam
