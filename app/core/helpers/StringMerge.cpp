/*
 * Classifies a MIME type text by its prefix, e.g. "image/png" as IMAGE and "application/pdf" as
 * FILE. "Image/png", "text/plain" or no text give OTHER.
 */
#include "core/helpers/StringMerge.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace exam {

MimeType StringMerge::lookupMimeType(const std::optional<QString> &mimeType)
{
    if (!mimeType)
        return MimeType::OTHER;
    static const std::pair<QString, MimeType> prefixes[] = {
        {u"image/"_s, MimeType::IMAGE},
        {u"application/"_s, MimeType::FILE},
        {u"video/"_s, MimeType::VIDEO},
        {u"audio/"_s, MimeType::VOICE},
    };
    for (const auto &[prefix, type] : prefixes) {
        if (mimeType->startsWith(prefix, Qt::CaseSensitive))
            return type;
    }
    return MimeType::OTHER;
}

} // namespace exam
