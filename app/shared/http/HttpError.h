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
        Connection,  // the connection failed or broke, also midway through a successful answer
        Cancel,
        Unknown,  // anything else, and a failed re-send (see `cause`)
        TooLarge, // the answer passed its request's size bound (HttpLimits)
        Deadline, // the call ran out of its overall time (HttpLimits); a time-out
    };

    Kind kind = Kind::Unknown;
    QString message;
    std::optional<HttpResponse> response;
    std::shared_ptr<const HttpError> cause;

    // One of the inactivity time-outs, which are sent once more. A call
    // past its deadline is not: it has had all its time.
    bool isTimeout() const
    {
        return kind == Kind::ConnectTimeout || kind == Kind::SendTimeout || kind == Kind::ReceiveTimeout;
    }
    int status() const { return response ? response->status : 0; }
    QString text() const;

    static HttpError of(Kind kind);
    static HttpError badResponse(HttpResponse response);
    static HttpError unknown(const QString &message);
    // The answer was larger than `limitBytes`.
    static HttpError tooLarge(qint64 limitBytes);
    // The call's overall time ran out.
    static HttpError deadline();
    // A successful answer ended before its whole body arrived.
    static HttpError cutShort();
    // A redirect to another origin, which is never followed; `response`
    // holds the redirect.
    static HttpError offsiteRedirect(HttpResponse response);
};

} // namespace exam
