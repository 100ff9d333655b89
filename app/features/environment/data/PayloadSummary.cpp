/*
 * Implements the log helpers for socket payloads. An object, list or text is measured by its
 * compact UTF-8 JSON size, any value can be rendered as compact JSON, and a server text is capped
 * in length.
 */
#include "features/environment/data/PayloadSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace exam::environment {

QString payloadSummary(const QJsonValue &payload)
{
    qsizetype bytes = 0;
    QString kind;
    switch (payload.type()) {
    case QJsonValue::Object:
        kind = u"object"_s;
        bytes = QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact).size();
        break;
    case QJsonValue::Array:
        kind = u"list"_s;
        bytes = QJsonDocument(payload.toArray()).toJson(QJsonDocument::Compact).size();
        break;
    case QJsonValue::String:
        kind = u"text"_s;
        // The extra 2 counts the quotes JSON puts around a text, so "abc" measures 5 bytes;
        // escaping inside the text is not counted.
        bytes = payload.toString().toUtf8().size() + 2;
        break;
    case QJsonValue::Double:
        return u"(a number)"_s;
    case QJsonValue::Bool:
        return u"(a boolean)"_s;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return u"(no payload)"_s;
    }
    return u"(%1, %2 bytes)"_s.arg(kind).arg(bytes);
}

QString payloadText(const QJsonValue &payload)
{
    if (payload.isUndefined())
        return u"null"_s;
    // A value wrapped in a list, as QJsonDocument writes only objects and lists.
    const QByteArray wrapped = QJsonDocument(QJsonArray{payload}).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte removes the surrounding brackets: a text x is written as
    // ["x"] and comes out as "x" with its quotes.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString elidedForLog(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    // With the default cap, a 250-character text keeps its first 200 characters and then reports
    // the full length of 250.
    return text.left(maxLength) + u"… (%1 characters)"_s.arg(text.size());
}

} // namespace exam::environment
