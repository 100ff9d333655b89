#pragma once

#include "core/either/Either.h"

#include <QJsonObject>
#include <QString>

#include <cmath>
#include <optional>

namespace exam::json {

// Reads an optional integer field: null or missing leaves it empty; any JSON
// number is accepted with its fraction dropped ("total": 12.9 reads as 12).
inline Result<std::optional<qint64>> readInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return success(std::optional<qint64>());
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return failure<std::optional<qint64>>(QStringLiteral("\"%1\" is not a number").arg(key));
    return success(std::optional<qint64>(qint64(std::trunc(value.toDouble()))));
}

// Reads an optional text field: null or missing leaves it empty.
inline Result<std::optional<QString>> readText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return success(std::optional<QString>());
    if (!value.isString())
        return failure<std::optional<QString>>(QStringLiteral("\"%1\" is not a text").arg(key));
    return success(std::optional<QString>(value.toString()));
}

template<typename T>
QJsonValue orNull(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

inline QString textOrNull(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

inline QString numberOrNull(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

} // namespace exam::json
