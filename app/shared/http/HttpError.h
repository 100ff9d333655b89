#pragma once

#include "shared/http/HttpRequest.h"

#include <QString>

#include <memory>
#include <optional>

namespace exam {

// Why a request failed. text() names what failed in words and is safe to show
// and to log: it never carries request headers or bodies.
struct HttpError
{
    enum class Kind {
        ConnectTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadResponse, // a status outside 200 to 299; `response` holds the answer
        Connection,  // the connection failed or broke
        Cancel,
        Unknown, // anything else, and a failed re-send (see `cause`)
    };

    Kind kind = Kind::Unknown;
    QString message;
    std::optional<HttpResponse> response;
    std::shared_ptr<const HttpError> cause;

    bool isTimeout() const
    {
        return kind == Kind::ConnectTimeout || kind == Kind::SendTimeout || kind == Kind::ReceiveTimeout;
    }
    int status() const { return response ? response->status : 0; }
    QString text() const;

    static HttpError of(Kind kind);
    static HttpError badResponse(HttpResponse response);
    static HttpError unknown(const QString &message);
};

} // namespace exam
