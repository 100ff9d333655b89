/*
 * Keeps request headers as an ordered list whose names match without regard to case.
 */
#include "shared/http/HttpRequest.h"

namespace exam {

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Removes every same-named entry first, so "content-type" then "Content-Type" leaves one entry
    // under the newer spelling.
    removeHeader(name);
    headers.append({name, value});
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    // No match gives an empty array, the same as a header whose value is empty.
    return {};
}

void HttpRequest::removeHeader(const QByteArray &name)
{
    headers.removeIf([&name](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace exam
