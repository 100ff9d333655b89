#include "shared/http/HttpError.h"

#include "core/localization/Translator.h"
#include "shared/http/HttpLimits.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString kindText(HttpError::Kind kind)
{
    switch (kind) {
    case HttpError::Kind::ConnectTimeout:
        return QStringLiteral("Connecting to the server timed out.");
    case HttpError::Kind::SendTimeout:
        return QStringLiteral("Sending the request to the server timed out.");
    case HttpError::Kind::ReceiveTimeout:
        return QStringLiteral("Waiting for the server's answer timed out.");
    case HttpError::Kind::BadResponse:
        return QStringLiteral("The server answered with an error.");
    case HttpError::Kind::Connection:
        return QStringLiteral("The server could not be reached.");
    case HttpError::Kind::Cancel:
        return QStringLiteral("The request was cancelled.");
    case HttpError::Kind::TooLarge:
        return Translator::instance().t(u"http_limits.too_large_any"_s);
    case HttpError::Kind::Deadline:
        return Translator::instance().t(u"http_limits.deadline"_s);
    case HttpError::Kind::Unknown:
        break;
    }
    return QStringLiteral("The request failed.");
}

} // namespace

QString HttpError::text() const
{
    QString result = message.isEmpty() ? kindText(kind) : message;
    if (cause)
        result += QLatin1Char(' ') + cause->text();
    return result;
}

HttpError HttpError::of(Kind kind)
{
    return HttpError{kind, kindText(kind), std::nullopt, nullptr};
}

HttpError HttpError::badResponse(HttpResponse response)
{
    const int status = response.status;
    return HttpError{Kind::BadResponse, QStringLiteral("The server answered with status %1.").arg(status),
                     std::move(response), nullptr};
}

HttpError HttpError::unknown(const QString &message)
{
    return HttpError{Kind::Unknown, message, std::nullopt, nullptr};
}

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
    return HttpError{Kind::Connection, Translator::instance().t(u"http_limits.cut_short"_s), std::nullopt, nullptr};
}

HttpError HttpError::offsiteRedirect(HttpResponse response)
{
    return HttpError{Kind::BadResponse, Translator::instance().t(u"http_limits.offsite_redirect"_s),
                     std::move(response), nullptr};
}

} // namespace exam
