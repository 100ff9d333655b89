#pragma once

#include "core/either/Either.h"
#include "core/enums/EnumText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace exam {

// Reads the fields of one JSON object into a record: the one reader of every
// record the client receives.
//
// A missing key and JSON null both leave a field empty. In the strict mode the
// first field of another JSON kind, or an enum text outside its table, fails
// the whole record; error() says which, and every later read yields nothing.
// In the lenient mode such a field is left empty and the reading never fails.
//
//   JsonFields f(object, u"UserModel"_s);
//   user.id = f.integer(u"id"_s);
//   user.role = f.enumeration<UserRole>(u"role"_s);
//   return f.result(std::move(user));
//
// Failure texts name the record and the field: `UserModel: "id" is not a
// number`. A failure inside a nested record or a list element comes after the
// field that holds it: `ExamModel: "groups"[1]: GroupModel: "title" is not a
// text`. An enum text outside its table fails with the enum's own text
// ("`x` is not one of the supported values: ...", EnumText.h).
class JsonFields
{
public:
    enum class Mode {
        Strict,
        Lenient, // a field of another kind is left empty
    };

    JsonFields(QJsonObject object, QString recordName, Mode mode = Mode::Strict);

    bool ok() const { return _error.isEmpty(); }
    const QString &error() const { return _error; }

    // The record that was read, or the failure.
    template<typename T>
    Result<T> result(T record) const
    {
        return ok() ? success(std::move(record)) : failure<T>(_error);
    }

    // Any JSON number, its fraction dropped toward zero (12.9 reads as 12,
    // -3.7 as -3). A text such as "12" is not a number; a number beyond the
    // range of a 64-bit integer (1e300) fails as out of range.
    std::optional<qint64> integer(const QString &key);
    // The same, limited to the field's own range [min, max]: a value outside
    // it fails the record as out of range.
    std::optional<qint64> integer(const QString &key, qint64 min, qint64 max);
    std::optional<QString> text(const QString &key);
    std::optional<bool> boolean(const QString &key);
    // An ISO-8601 text, milliseconds optional: one with a zone designator
    // ("Z", "+03:30") gives a UTC time, one without a local wall-clock time.
    std::optional<QDateTime> date(const QString &key);
    // Any JSON object, kept as received.
    std::optional<QJsonObject> object(const QString &key);
    // Any value but null, kept as received.
    std::optional<QJsonValue> any(const QString &key);
    // A list whose every element is a text.
    std::optional<QStringList> texts(const QString &key);

    // The value whose wire text the field holds (readEnumField()).
    template<typename E>
    std::optional<E> enumeration(const QString &key)
    {
        if (field(key).isNull())
            return std::nullopt;
        Result<std::optional<E>> read = readEnumField<E>(_object, key);
        if (read.isLeft())
            return fail<E>(read.left());
        return read.right();
    }

    // A nested record: an object read by `read` (QJsonObject -> Result<T>).
    template<typename T, typename Reader>
    std::optional<T> record(const QString &key, Reader read)
    {
        const QJsonValue value = field(key);
        if (value.isNull())
            return std::nullopt;
        return element<T>(value, where(key), read);
    }

    // A list of nested records, each element an object read by `read`.
    template<typename T, typename Reader>
    std::optional<QList<T>> records(const QString &key, Reader read)
    {
        const std::optional<QJsonArray> array = list(key);
        if (!array)
            return std::nullopt;
        QList<T> items;
        items.reserve(array->size());
        for (qsizetype i = 0; i < array->size(); ++i) {
            std::optional<T> item = element<T>(array->at(i), where(key, i), read);
            if (!item)
                return std::nullopt;
            items.append(std::move(*item));
        }
        return items;
    }

    // A field the record cannot do without: false when it is missing or null,
    // which in the strict mode fails the record (`"key" is missing`).
    bool require(const QString &key);

private:
    static std::optional<QDateTime> parseDate(const QString &text);
    // The value under the key, with a missing key read as null; null too once
    // the reading has failed.
    QJsonValue field(const QString &key) const;
    std::optional<QJsonArray> list(const QString &key);
    // `Record: "key"` and `Record: "key"[index]`, the start of a failure text.
    QString where(const QString &key) const;
    QString where(const QString &key, qsizetype index) const;

    template<typename T, typename Reader>
    std::optional<T> element(const QJsonValue &value, const QString &place, Reader read)
    {
        if (!value.isObject())
            return fail<T>(place + QStringLiteral(" is not an object"));
        Result<T> nested = read(value.toObject());
        if (nested.isLeft())
            return fail<T>(place + QStringLiteral(": ") + nested.left());
        return std::move(nested.right());
    }

    // Keeps the first failure (strict mode only) and yields nothing.
    template<typename T>
    std::optional<T> fail(const QString &text)
    {
        if (_mode == Mode::Strict && ok())
            _error = text;
        return std::nullopt;
    }

    QJsonObject _object;
    QString _recordName;
    Mode _mode;
    QString _error;
};

// A JSON value that must be an object, read by `read`.
template<typename T, typename Reader>
Result<T> readObjectValue(const QJsonValue &value, Reader read)
{
    if (!value.isObject())
        return failure<T>(QStringLiteral("Expected a JSON object"));
    return read(value.toObject());
}

// A JSON array whose every element is an object, each read by `read`.
template<typename T, typename Reader>
Result<QList<T>> readObjectList(const QJsonValue &value, Reader read)
{
    if (!value.isArray())
        return failure<QList<T>>(QStringLiteral("Expected a JSON list"));
    const QJsonArray elements = value.toArray();
    QList<T> list;
    list.reserve(elements.size());
    for (const QJsonValue element : elements) {
        if (!element.isObject())
            return failure<QList<T>>(QStringLiteral("Expected a JSON object in the list"));
        Result<T> item = read(element.toObject());
        if (item.isLeft())
            return failure<QList<T>>(item.left());
        list.append(std::move(item.right()));
    }
    return success(std::move(list));
}

} // namespace exam
