#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// Which live room of an exam a room provider holds. Only the exam's private
// room is joined; the key selects the provider and changes nothing else.
enum class RoomType {
    Private,
};

template<>
struct EnumInfo<RoomType>
{
    static constexpr std::string_view enumName = "RoomType";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    static constexpr std::array<std::string_view, 1> names = {"private"};
};

} // namespace exam
