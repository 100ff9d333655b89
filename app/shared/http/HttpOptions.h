#pragma once

#include <QUrl>

namespace exam {

// Options of one HTTP client, fixed when it is created; setOptions() on the
// client replaces them whole.
struct HttpOptions
{
    QUrl baseUrl;
    int connectTimeoutMs = 60'000;
    int sendTimeoutMs = 60'000;
    int receiveTimeoutMs = 60'000;
    int maxRedirects = 5;

    bool operator==(const HttpOptions &) const = default;
};

} // namespace exam
