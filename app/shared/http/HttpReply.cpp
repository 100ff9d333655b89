/*
 * Turns a request's result into a JSON value for record readers. A failed request passes its error
 * through. Empty, null and non-JSON bodies become Unknown errors with texts translated at call
 * time. Reader failures are logged, then wrapped the same way.
 */
#include "shared/http/HttpReply.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace exam {

QString HttpReply::emptyAnswer()
{
    return Translator::instance().t(u"errors.emptyAnswer"_s);
}

QString HttpReply::unreadableAnswer()
{
    return Translator::instance().t(u"errors.unreadableAnswer"_s);
}

HttpError HttpReply::unreadableRecord(const QString &detail)
{
    // The warning carries the reader's detail, the same text the returned error shows.
    logger().warning(u"The server's answer could not be read"_s, detail);
    return HttpError::unknown(detail);
}

HttpReply::Decoded<QJsonValue> HttpReply::json(const HttpResult &result)
{
    if (result.isLeft())
        return Decoded<QJsonValue>::left(result.left());
    // A view: the body may be megabytes, and is not copied to be trimmed.
    const QByteArray &body = result.right().body;
    const QByteArrayView trimmed = QByteArrayView(body).trimmed();
    // Whitespace around the body is ignored, so a body of "  null \n" or only spaces counts as
    // empty, not as unreadable.
    if (trimmed.isEmpty() || trimmed == "null")
        return Decoded<QJsonValue>::left(HttpError::unknown(emptyAnswer()));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return Decoded<QJsonValue>::left(HttpError::unknown(unreadableAnswer()));
    // An array is kept as a list; any other document is passed on as its object.
    return Decoded<QJsonValue>::right(document.isArray() ? QJsonValue(document.array())
                                                         : QJsonValue(document.object()));
}

} // namespace exam
