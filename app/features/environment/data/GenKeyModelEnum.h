/*
 * Lists the two checks that can issue a verification key and registers their wire names, which are
 * the enumerator names unchanged.
 */
#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Which check issued a verification key.
enum class GenKeyModelEnum {
    face,
    room,
};

template<>
struct EnumInfo<GenKeyModelEnum>
{
    static constexpr std::string_view enumName = "GenKeyModelEnum";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 2> names = {
        "face",
        "room",
    };
};

} // namespace exam
