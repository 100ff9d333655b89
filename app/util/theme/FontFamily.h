#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Font family preference of the theme state (not read).
enum class FontFamily {
    handjet,
    iranSans,
    vibes,
    blaka_hollow,
    gulzar,
    inter,
};

template<>
struct EnumInfo<FontFamily>
{
    static constexpr std::string_view enumName = "FontFamily";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 6> names = {"handjet",      "iranSans", "vibes",
                                                              "blaka_hollow", "gulzar",   "inter"};
};

} // namespace exam
