#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The outcome of the check behind a verification key.
enum class GenKeyStatusEnum {
    success,
    failure,
};

template<>
struct EnumInfo<GenKeyStatusEnum>
{
    static constexpr std::string_view enumName = "GenKeyStatusEnum";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 2> names = {
        "success",
        "failure",
    };
};

} // namespace exam
