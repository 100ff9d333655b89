#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Text size preference of the theme state (not read).
enum class FontSize {
    small,
    medium,
    large,
};

template<>
struct EnumInfo<FontSize>
{
    static constexpr std::string_view enumName = "FontSize";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"small", "medium", "large"};
};

} // namespace exam
