#pragma once

#include "shared/http/HttpRequest.h"

#include <QString>

namespace exam {

// Takes a successful answer's body chunk by chunk as it arrives, instead of
// the client collecting it in memory. begin() runs once per answer that
// starts, so a request sent again (after a time-out) starts from byte 0.
class HttpBodySink
{
public:
    virtual ~HttpBodySink() = default;

    // False (with a text) refuses the answer; the request then fails.
    virtual bool begin(const HttpHeaders &headers, QString *error) = 0;
    virtual bool write(const QByteArray &chunk, QString *error) = 0;
};

} // namespace exam
