#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The kind of a tile of the room view.
enum class ParticipantTrackType {
    kUserMedia,   // a camera
    kScreenShare, // a shared screen
};

template<>
struct EnumInfo<ParticipantTrackType>
{
    static constexpr std::string_view enumName = "ParticipantTrackType";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 2> names = {"kUserMedia", "kScreenShare"};
};

} // namespace exam
