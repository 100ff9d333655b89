#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Light or dark mode; the client always shows light.
enum class ThemeMode {
    system,
    light,
    dark,
};

template<>
struct EnumInfo<ThemeMode>
{
    static constexpr std::string_view enumName = "ThemeMode";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"system", "light", "dark"};
};

} // namespace exam
