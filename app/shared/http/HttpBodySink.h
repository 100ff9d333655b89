#pragma once

#include "shared/http/HttpRequest.h"

#include <QString>

#include <functional>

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

    // False while the sink holds all it will take: the client stops reading
    // the answer (and so the socket) until the sink calls resume.
    // The callbacks are taken by value because a sink that waits keeps them.
    virtual bool ready() const { return true; }
    // NOLINTNEXTLINE(performance-unnecessary-value-param): overrides store it
    virtual void onReady(std::function<void()> resume) { Q_UNUSED(resume) }
    // The body has ended: done runs on this thread once all of it is stored.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): overrides store it
    virtual void drain(std::function<void()> done) { done(); }
    // The answer that begin() accepted failed (it broke off, ran out of time
    // or was refused): nothing of what was written may be kept or used. The
    // request fails; a re-send starts again with begin().
    virtual void abandon() {}
};

} // namespace exam
