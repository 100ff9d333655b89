/*
 * Implements the typed readers of JsonFields. Each reader gets its value from field() and checks
 * the JSON kind, calling fail() on a mismatch. After a failure, field() yields null for every key,
 * so later reads come back empty. fail() records only the first text, and only in strict mode, so
 * result() reports that first failure. In lenient mode a mismatching field is simply left empty.
 */
#include "core/models/JsonFields.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

JsonFields::JsonFields(QJsonObject object, QString recordName, Mode mode)
    : _object(std::move(object))
    , _recordName(std::move(recordName))
    , _mode(mode)
{
}

std::optional<qint64> JsonFields::integer(const QString &key)
{
    const QJsonValue value = field(key);
    if (value.isNull())
        return std::nullopt;
    // NaN must be rejected here: every comparison with NaN is false, so it would slip past the
    // range check below.
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return fail<qint64>(where(key) + u" is not a number"_s);
    // 2^63 itself is the first double past the range; converting it (or
    // anything beyond) to an integer is undefined.
    constexpr double limit = 9223372036854775808.0;
    const double truncated = std::trunc(value.toDouble());
    // The accepted range is [-2^63, 2^63). For example, -2^63 converts exactly to the smallest
    // qint64, while 1e300 fails as out of range.
    if (truncated >= limit || truncated < -limit)
        return fail<qint64>(where(key) + u" is out of range"_s);
    return qint64(truncated);
}

std::optional<qint64> JsonFields::integer(const QString &key, qint64 min, qint64 max)
{
    const std::optional<qint64> read = integer(key);
    // The range check runs only on a value that was actually read, so an empty or already-failed
    // field passes through as empty.
    if (read && (*read < min || *read > max))
        return fail<qint64>(where(key) + u" is out of range"_s);
    return read;
}

std::optional<QString> JsonFields::text(const QString &key)
{
    const QJsonValue value = field(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        return fail<QString>(where(key) + u" is not a text"_s);
    return value.toString();
}

std::optional<bool> JsonFields::boolean(const QString &key)
{
    const QJsonValue value = field(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isBool())
        return fail<bool>(where(key) + u" is not a boolean"_s);
    return value.toBool();
}

std::optional<QDateTime> JsonFields::date(const QString &key)
{
    const QJsonValue value = field(key);
    if (value.isNull())
        return std::nullopt;
    // A value that is not a string is never parsed and fails with the same text as an unparsable
    // date.
    std::optional<QDateTime> parsed = value.isString() ? parseDate(value.toString()) : std::nullopt;
    if (!parsed)
        return fail<QDateTime>(where(key) + u" is not an ISO-8601 date text"_s);
    return parsed;
}

std::optional<QJsonObject> JsonFields::object(const QString &key)
{
    const QJsonValue value = field(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isObject())
        return fail<QJsonObject>(where(key) + u" is not an object"_s);
    return value.toObject();
}

std::optional<QJsonValue> JsonFields::any(const QString &key)
{
    const QJsonValue value = field(key);
    if (value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QStringList> JsonFields::texts(const QString &key)
{
    // list() has already failed the record when the value is not an array, so an empty result
    // needs no further failure here.
    const std::optional<QJsonArray> array = list(key);
    if (!array)
        return std::nullopt;
    QStringList items;
    items.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        // The first element that is not a text fails the whole list, and the message names its
        // index, e.g. `Record: "tags"[2] is not a text`.
        if (!array->at(i).isString())
            return fail<QStringList>(where(key, i) + u" is not a text"_s);
        items.append(array->at(i).toString());
    }
    return items;
}

bool JsonFields::require(const QString &key)
{
    // After an earlier failure, require returns false without replacing the recorded error.
    if (!ok())
        return false;
    if (!field(key).isNull())
        return true;
    fail<bool>(where(key) + u" is missing"_s);
    return false;
}

std::optional<QDateTime> JsonFields::parseDate(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // Only a time with an explicit offset is converted. A "Z" time is already UTC, and a time
    // without a designator stays local.
    if (parsed.timeSpec() == Qt::OffsetFromUTC)
        parsed = parsed.toUTC();
    return parsed;
}

QJsonValue JsonFields::field(const QString &key) const
{
    if (!ok())
        return QJsonValue::Null;
    const QJsonValue value = _object.value(key);
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

std::optional<QJsonArray> JsonFields::list(const QString &key)
{
    const QJsonValue value = field(key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isArray())
        return fail<QJsonArray>(where(key) + u" is not a list"_s);
    return value.toArray();
}

QString JsonFields::where(const QString &key) const
{
    return u"%1: \"%2\""_s.arg(_recordName, key);
}

QString JsonFields::where(const QString &key, qsizetype index) const
{
    return where(key) + u'[' + QString::number(index) + u']';
}

} // namespace exam
