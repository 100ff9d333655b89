#include "shared/http/HttpReply.h"

#include <QJsonDocument>

namespace exam {

HttpReply::Decoded<QJsonValue> HttpReply::json(const HttpResult &result)
{
    if (result.isLeft())
        return Decoded<QJsonValue>::left(result.left());
    const QByteArray body = result.right().body.trimmed();
    if (body.isEmpty() || body == "null")
        return Decoded<QJsonValue>::left(HttpError::unknown(emptyAnswer));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return Decoded<QJsonValue>::left(HttpError::unknown(unreadableAnswer));
    return Decoded<QJsonValue>::right(document.isArray() ? QJsonValue(document.array())
                                                         : QJsonValue(document.object()));
}

} // namespace exam
