#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// How the settings state shows amounts; this client always chooses
// automatically. `automatic` is written "auto", a C++ keyword.
enum class CurrencySetting {
    automatic,
    toman,
    mT,
    bT,
};

template<>
struct EnumInfo<CurrencySetting>
{
    static constexpr std::string_view enumName = "CurrencySetting";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 4> names = {"auto", "toman", "mT", "bT"};
};

} // namespace exam
