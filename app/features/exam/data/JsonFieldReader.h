/*
 * Reads a JSON object's fields into optional values, with one getter per JSON kind. A missing key
 * and an explicit null both come back as absent. A value of the wrong kind records an error text
 * and also comes back absent. After the first error every getter returns nothing and the text
 * stays as it is, so a record reader can read all its fields and check ok() once. Nested objects
 * and lists use the same error path, adding the key or index so the text points at the bad
 * element.
 */
#pragma once

#include "core/either/Either.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <cmath>
#include <optional>

namespace exam {

// Reads the optional fields of one JSON object and remembers the first field
// of the wrong type; the record that uses it fails as a whole on that error.
class JsonFieldReader
{
public:
    JsonFieldReader(const QJsonObject &object, QString record)
        : _object(object)
        , _record(std::move(record))
    {
    }

    bool ok() const { return _error.isEmpty(); }
    QString error() const { return _error; }

    std::optional<qint64> integer(const QString &key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        // A non-finite double is rejected here rather than converted to an integer.
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            return fail<qint64>(key, QStringLiteral("a number"));
        // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(std::trunc(value.toDouble()));
    }

    std::optional<QString> text(const QString &key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isString())
            return fail<QString>(key, QStringLiteral("a text"));
        return value.toString();
    }

    // The key overload shares this check; the key only names the field in the error text.
    std::optional<bool> boolean(const QJsonValue &value, const QString &key)
    {
        if (!value.isBool())
            return fail<bool>(key, QStringLiteral("a boolean"));
        return value.toBool();
    }
    std::optional<bool> boolean(const QString &key)
    {
        const QJsonValue value = present(key);
        return value.isUndefined() ? std::nullopt : boolean(value, key);
    }

    // ISO-8601: a zone designator gives a UTC time, none a local wall-clock time.
    std::optional<QDateTime> date(const QString &key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isString())
            return fail<QDateTime>(key, QStringLiteral("an ISO-8601 date text"));
        // A string that is not ISO-8601, with or without milliseconds, fails with the same message
        // as a value that is not a string.
        const std::optional<QDateTime> parsed = parseDate(value.toString());
        if (!parsed)
            return fail<QDateTime>(key, QStringLiteral("an ISO-8601 date text"));
        return parsed;
    }

    std::optional<QJsonObject> object(const QString &key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isObject())
            return fail<QJsonObject>(key, QStringLiteral("an object"));
        return value.toObject();
    }

    // Any JSON value, kept exactly as received.
    std::optional<QJsonValue> any(const QString &key)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        return value;
    }

    template<typename T, typename Read>
    std::optional<T> nested(const QString &key, Read read)
    {
        const std::optional<QJsonObject> value = object(key);
        if (!value)
            return std::nullopt;
        // The inner error is kept under this key: record "Exam", key "question" and inner
        // "Question.id is not a number" give "Exam.question Question.id is not a number".
        Result<T> result = read(*value);
        if (result.isLeft())
            return failWith<T>(key, result.left());
        return result.right();
    }

    // A list read element by element with `read(QJsonValue) -> Result<T>`.
    template<typename T, typename Read>
    std::optional<QList<T>> list(const QString &key, Read read)
    {
        const QJsonValue value = present(key);
        if (value.isUndefined())
            return std::nullopt;
        if (!value.isArray())
            return fail<QList<T>>(key, QStringLiteral("a list"));
        QList<T> items;
        const QJsonArray array = value.toArray();
        // Stops at the first bad element, whose key gets its index (answers[2]), and drops the
        // items read so far.
        for (qsizetype i = 0; i < array.size(); ++i) {
            Result<T> item = read(array.at(i));
            if (item.isLeft())
                return failWith<QList<T>>(QStringLiteral("%1[%2]").arg(key).arg(i), item.left());
            items.append(item.right());
        }
        return items;
    }

    static std::optional<QDateTime> parseDate(const QString &text)
    {
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            return std::nullopt;
        // A numeric offset such as +02:00 is converted to UTC. A "Z" text already parses as UTC,
        // and a text with no designator stays local, which is how dateText writes dates back.
        if (parsed.timeSpec() == Qt::OffsetFromUTC)
            parsed = parsed.toUTC();
        return parsed;
    }

private:
    QJsonValue present(const QString &key) const
    {
        // With an error held, every key reads as absent, so later getters can neither fail nor
        // replace the first error.
        if (!ok())
            return QJsonValue(QJsonValue::Undefined);
        const QJsonValue value = _object.value(key);
        // Folding null into absent means a null field is never a type error.
        return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
    }

    template<typename T>
    std::optional<T> fail(const QString &key, const QString &expected)
    {
        return failWith<T>(key, QStringLiteral("is not %1").arg(expected));
    }

    template<typename T>
    std::optional<T> failWith(const QString &key, const QString &why)
    {
        if (ok())
            _error = QStringLiteral("%1.%2 %3").arg(_record, key, why);
        return std::nullopt;
    }

    QJsonObject _object;
    QString _record;
    QString _error;
};

// Readers of JSON values that hold objects.
template<typename T, typename Read>
Result<T> readObjectValue(const QJsonValue &value, const QString &record, Read read)
{
    // Rejects a value that is not an object, under the record's name, before the object reaches
    // read.
    if (!value.isObject())
        return failure<T>(QStringLiteral("%1 is not an object").arg(record));
    return read(value.toObject());
}

} // namespace exam
