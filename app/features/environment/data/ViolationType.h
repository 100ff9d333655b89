/*
 * Declares the eleven reason classes of a proctor's warning and registers their text with
 * EnumInfo: the enum's name, a lower-case wire form, and one name for each value.
 */
#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The reason class of a proctor's warning; travels in lower case.
enum class ViolationType {
    CHEATING,
    UNAUTHORIZED_DEVICE,
    MULTIPLE_FACES,
    FACE_NOT_DETECTED,
    SUSPICIOUS_BEHAVIOR,
    TECHNICAL_VIOLATION,
    ROOM_VIOLATION,
    TIME_VIOLATION,
    PROHIBITED_APPLICATION,
    NETWORK_MANIPULATION,
    OTHER,
};

template<>
struct EnumInfo<ViolationType>
{
    static constexpr std::string_view enumName = "ViolationType";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    // The entries follow the enum's declaration order one for one, and the array size equals the
    // number of values, eleven here.
    static constexpr std::array<std::string_view, 11> names = {
        "CHEATING",
        "UNAUTHORIZED_DEVICE",
        "MULTIPLE_FACES",
        "FACE_NOT_DETECTED",
        "SUSPICIOUS_BEHAVIOR",
        "TECHNICAL_VIOLATION",
        "ROOM_VIOLATION",
        "TIME_VIOLATION",
        "PROHIBITED_APPLICATION",
        "NETWORK_MANIPULATION",
        "OTHER",
    };
};

} // namespace exam
