/*
 * Builds HttpError values and their user-facing texts from translation keys. kindText() gives each
 * kind its own text, and Unknown, or any value the switch does not list, falls through to a
 * generic "request failed" text. Each factory sets the kind, a message and, for answer-related
 * errors, the response it carries. text() prefers that message and appends each cause's text in
 * turn.
 */
#include "shared/http/HttpError.h"

#include "core/localization/Translator.h"
#include "shared/http/HttpLimits.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The message shown for a kind when no specific one was set; both of() and text() fall back to it.
QString kindText(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::ConnectTimeout:
        return Translator::instance().t(u"errors.connectTimeout"_s);
    case HttpError::Kind::SendTimeout:
        return Translator::instance().t(u"errors.sendTimeout"_s);
    case HttpError::Kind::ReceiveTimeout:
        return Translator::instance().t(u"errors.receiveTimeout"_s);
    case HttpError::Kind::BadResponse:
        return Translator::instance().t(u"errors.badResponse"_s);
    case HttpError::Kind::Connection:
        return Translator::instance().t(u"errors.connection"_s);
    case HttpError::Kind::Cancel:
        return Translator::instance().t(u"errors.cancelled"_s);
    case HttpError::Kind::TooLarge:
        return Translator::instance().t(u"http_limits.too_large_any"_s);
    case HttpError::Kind::Deadline:
        return Translator::instance().t(u"http_limits.deadline"_s);
    case HttpError::Kind::Unknown:
        break;
    }
    return Translator::instance().t(u"errors.requestFailed"_s);
}

} // namespace

QString HttpError::text() const
{
    // An empty message, as from unknown(""), falls back to the kind's text. Causes chain through
    // text() itself, so an error with a cause with its own cause reads as three texts joined by
    // single spaces.
    QString result = message.isEmpty() ? kindText(kind) : message;
    if (cause)
        result += QLatin1Char(' ') + cause->text();
    return result;
}

HttpError HttpError::of(Kind kind)
{
    // The message is the kind's text, so text() matches kindText(kind) unless a cause is added
    // later.
    return HttpError{kind, kindText(kind), std::nullopt, nullptr};
}

HttpError HttpError::badResponse(HttpResponse response)
{
    // Taken before the response is moved into the error, so the text names the status being
    // stored.
    const int status = response.status;
    return HttpError{Kind::BadResponse, Translator::instance().t(u"errors.status"_s, {{u"status"_s, status}}),
                     std::move(response), nullptr};
}

HttpError HttpError::unknown(const QString &message)
{
    return HttpError{Kind::Unknown, message, std::nullopt, nullptr};
}

// Integer division floors and the floor is at least 1: a 16 MiB bound reads "16", 1.5 MiB reads
// "1", and a 1000-byte bound reads "1" rather than "0".
HttpError HttpError::tooLarge(qint64 limitBytes)
{
    // Bounds are whole mebibytes, except in tests.
    const qint64 mebibytes = std::max<qint64>(1, limitBytes / HttpLimits::mebibyte);
    return HttpError{Kind::TooLarge,
                     Translator::instance().t(u"http_limits.too_large"_s, {{u"size"_s, QLocale().toString(mebibytes)}}),
                     std::nullopt, nullptr};
}

HttpError HttpError::deadline()
{
    return of(Kind::Deadline);
}

HttpError HttpError::cutShort()
{
    // Kind Connection, not a time-out, so isTimeout() is false for a body that broke off.
    return HttpError{Kind::Connection, Translator::instance().t(u"http_limits.cut_short"_s), std::nullopt, nullptr};
}

HttpError HttpError::offsiteRedirect(HttpResponse response)
{
    // The redirect is kept as the response, so status() gives the redirect's own status code.
    return HttpError{Kind::BadResponse, Translator::instance().t(u"http_limits.offsite_redirect"_s),
                     std::move(response), nullptr};
}

} // namespace exam
