#pragma once

#include "core/enums/EnumText.h"

namespace exam {

// The kind of a stored file. Written under its name; read from a MIME type
// text through StringMerge::lookupMimeType.
enum class MimeType {
    IMAGE,
    FILE,
    VIDEO,
    VOICE,
    OTHER,
};

template<>
struct EnumInfo<MimeType>
{
    static constexpr std::string_view enumName = "MimeType";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 5> names = {
        "IMAGE", "FILE", "VIDEO", "VOICE", "OTHER",
    };
};

} // namespace exam
