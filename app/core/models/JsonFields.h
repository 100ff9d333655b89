#pragma once

#include "core/either/Either.h"
#include "core/enums/EnumText.h"
#include "core/models/JsonRead.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace exam {

// Reads the fields of one JSON object strictly: the first field of a wrong
// type (or an enum text outside its table) stops the reading, and error()
// says which. After a failure every further read yields nothing.
//   JsonFields f(object, u"UserModel"_s);
//   model.id = f.integer(u"id"_s);
//   if (!f.ok()) return failure<UserModel>(f.error());
class JsonFields
{
public:
    JsonFields(const QJsonObject &object, QString recordName)
        : _object(object)
        , _recordName(std::move(recordName))
    {
    }

    bool ok() const { return _error.isEmpty(); }
    const QString &error() const { return _error; }

    std::optional<qint64> integer(const QString &key) { return take(json::readInteger(_object, key)); }
    std::optional<QString> text(const QString &key) { return take(json::readText(_object, key)); }

    template<typename E>
    std::optional<E> enumeration(const QString &key)
    {
        return take(readEnumField<E>(_object, key));
    }

    // A list of texts; every element must be a JSON string.
    std::optional<QStringList> texts(const QString &key)
    {
        const QJsonValue value = field(key);
        if (value.isNull())
            return std::nullopt;
        if (!value.isArray())
            return fail<QStringList>(key, QStringLiteral("is not a list"));
        QStringList list;
        for (const QJsonValue &element : value.toArray()) {
            if (!element.isString())
                return fail<QStringList>(key, QStringLiteral("holds an element that is not a text"));
            list.append(element.toString());
        }
        return list;
    }

    // A nested record, read only when the key holds a non-null value, which
    // must then be an object.
    template<typename T, typename Reader>
    std::optional<T> record(const QString &key, Reader read)
    {
        const QJsonValue value = field(key);
        if (value.isNull())
            return std::nullopt;
        if (!value.isObject())
            return fail<T>(key, QStringLiteral("is not an object"));
        Result<T> nested = read(value.toObject());
        if (nested.isLeft()) {
            _error = nested.left();
            return std::nullopt;
        }
        return std::move(nested.right());
    }

private:
    // The value under the key, with a missing key read as null; nothing
    // (null) once the reading has failed.
    QJsonValue field(const QString &key) const
    {
        if (!ok())
            return QJsonValue::Null;
        const QJsonValue value = _object.value(key);
        return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    }

    template<typename T>
    std::optional<T> take(Result<std::optional<T>> read)
    {
        if (!ok())
            return std::nullopt;
        if (read.isLeft()) {
            _error = _recordName + QStringLiteral(": ") + read.left();
            return std::nullopt;
        }
        return read.right();
    }

    template<typename T>
    std::optional<T> fail(const QString &key, const QString &what)
    {
        _error = QStringLiteral("%1: \"%2\" %3").arg(_recordName, key, what);
        return std::nullopt;
    }

    QJsonObject _object;
    QString _recordName;
    QString _error;
};

// Reads a JSON array whose every element is an object, each through `read`.
template<typename T, typename Reader>
Result<QList<T>> readObjectList(const QJsonValue &value, Reader read)
{
    if (!value.isArray())
        return failure<QList<T>>(QStringLiteral("Expected a JSON list"));
    QList<T> list;
    for (const QJsonValue &element : value.toArray()) {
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
