#include "shared/http/HttpReply.h"

#include <QJsonDocument>

namespace exam {

HttpReply::Decoded<QJsonValue> HttpReply::json(const HttpResult &result)
{
    if (result.isLeft())
        return Decoded<QJsonValue>::left(result.left());
    // A view: the body may be megabytes, and is not copied to be trimmed.
    const QByteArray &body = result.right().body;
    const QByteArrayView trimmed = QByteArrayView(body).trimmed();
    if (trimmed.isEmpty() || trimmed == "null")
        return Decoded<QJsonValue>::left(HttpError::unknown(emptyAnswer));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return Decoded<QJsonValue>::left(HttpError::unknown(unreadableAnswer));
    return Decoded<QJsonValue>::right(document.isArray() ? QJsonValue(document.array())
                                                         : QJsonValue(document.object()));
}

} // namespace exam
