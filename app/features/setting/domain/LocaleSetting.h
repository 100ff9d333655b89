#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The interface language of the settings state; this client is Persian.
enum class LocaleSetting {
    en,
    fa,
};

template<>
struct EnumInfo<LocaleSetting>
{
    static constexpr std::string_view enumName = "LocaleSetting";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 2> names = {"en", "fa"};
};

} // namespace exam
