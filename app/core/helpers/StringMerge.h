#pragma once

#include "core/enums/MimeType.h"

#include <QString>

#include <optional>

namespace exam {

class StringMerge
{
public:
    // The kind of a stored file from its MIME type text. Prefixes are tested
    // in order and case-sensitively; no text, or any other text, is OTHER.
    static MimeType lookupMimeType(const std::optional<QString> &mimeType);
};

} // namespace exam
