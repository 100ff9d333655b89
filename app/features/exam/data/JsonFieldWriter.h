/*
 * Turns optional record fields back into JSON values and readable text, the reverse of the field
 * reader. An absent field becomes JSON null. Dates get a fixed millisecond text. Nested records,
 * and lists of them, go through their own toJson. The text helpers build the records' toString
 * output from that JSON.
 */
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>

namespace exam::jsonout {

// Milliseconds always, "Z" at the end of a UTC time, nothing for a local one.
inline QString dateText(const QDateTime &date)
{
    // zzz always writes three digits, so a whole second still ends in .000.
    const QString text = date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return date.timeSpec() == Qt::UTC ? text + QLatin1Char('Z') : text;
}

inline QJsonValue value(const std::optional<qint64> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue value(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue value(const std::optional<bool> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue value(const std::optional<QDateTime> &v) { return v ? QJsonValue(dateText(*v)) : QJsonValue(); }
inline QJsonValue value(const std::optional<QJsonObject> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
inline QJsonValue value(const std::optional<QJsonValue> &v) { return v ? *v : QJsonValue(); }

template<typename T>
QJsonValue value(const std::optional<T> &v)
{
    // Any other type is taken to be a record with toJson(); the exact overloads above win over
    // this template.
    return v ? QJsonValue(v->toJson()) : QJsonValue();
}

template<typename T>
QJsonValue value(const std::optional<QList<T>> &v)
{
    if (!v)
        return QJsonValue();
    QJsonArray array;
    for (const T &item : *v) {
        // Plain objects and strings go in as they are; any other item is a record converted with
        // toJson().
        if constexpr (std::is_same_v<T, QJsonObject> || std::is_same_v<T, QString>)
            array.append(item);
        else
            array.append(item.toJson());
    }
    return array;
}

// Text forms for the records' readable output.
inline QString text(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("null");
    if (v.isString())
        return v.toString();
    // The default number format keeps six significant digits, so 1234567 prints as 1.23457e+06.
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // An array or object is written inside a one-element array and the outer brackets are cut off,
    // which leaves its compact JSON text.
    QJsonArray wrapper{v};
    const QByteArray json = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// "Name(a: 1, b: null)" from the record's JSON form, in field order.
inline QString recordText(const QString &name, const QStringList &keys, const QJsonObject &json)
{
    QStringList parts;
    for (const QString &key : keys)
        parts.append(key + QStringLiteral(": ") + text(json.value(key)));
    return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace exam::jsonout
