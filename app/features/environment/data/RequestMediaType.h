#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// What a proctor asks the examinee's client to switch; travels in lower case.
enum class RequestMediaType {
    CAMERA,
    MIC,
    SCREEN,
    CAMERA_OFF,
    MIC_OFF,
    SCREEN_OFF,
};

template<>
struct EnumInfo<RequestMediaType>
{
    static constexpr std::string_view enumName = "RequestMediaType";
    static constexpr WireCase wireCase = WireCase::LowerCase;
    static constexpr std::array<std::string_view, 6> names = {
        "CAMERA", "MIC", "SCREEN", "CAMERA_OFF", "MIC_OFF", "SCREEN_OFF",
    };
};

} // namespace exam
