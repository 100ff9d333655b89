#pragma once

#include "core/either/Either.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace exam {

// How a value of an enum travels in JSON.
enum class WireCase {
    Name,      // the value's name as declared ("TEACHER")
    LowerCase, // the name in lower case ("exam_started")
};

// Every enum with a fixed text specialises EnumInfo:
//   static constexpr std::string_view enumName = "ReportSeverity";
//   static constexpr WireCase wireCase = WireCase::LowerCase;
//   static constexpr std::array<std::string_view, N> names = {...}; // declared order
//   static constexpr std::optional<E> unknown = ...;               // optional: value for an unknown text
// The enum's underlying values must be 0..N-1 in declared order.
template<typename E>
struct EnumInfo;

namespace enum_detail {

template<typename E>
concept HasUnknown = requires
{
    EnumInfo<E>::unknown;
};

inline QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The compact JSON form of a non-text value, for failure texts.
inline QString jsonText(const QJsonValue &value)
{
    QJsonArray wrapper{value};
    const QByteArray json = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace enum_detail

// The value's declared name ("LOW").
template<typename E>
QString enumName(E value)
{
    return enum_detail::latin1(EnumInfo<E>::names.at(std::size_t(value)));
}

// The text the value travels under.
template<typename E>
QString enumWire(E value)
{
    const QString name = enumName(value);
    return EnumInfo<E>::wireCase == WireCase::LowerCase ? name.toLower() : name;
}

// The text form: the enum's name, a point and the value's name ("ReportSeverity.LOW").
template<typename E>
QString enumText(E value)
{
    return enum_detail::latin1(EnumInfo<E>::enumName) + u'.' + enumName(value);
}

template<typename E>
constexpr std::size_t enumCount()
{
    return EnumInfo<E>::names.size();
}

template<typename E>
QStringList enumWireTexts()
{
    QStringList texts;
    for (std::size_t i = 0; i < enumCount<E>(); ++i)
        texts.append(enumWire(E(i)));
    return texts;
}

// The value whose wire text equals `text` exactly (case-sensitive). An enum with
// an `unknown` value reads any other text as that value; for the others an
// unknown text is a failure naming the supported values.
template<typename E>
Result<E> enumFromWire(const QString &text)
{
    for (std::size_t i = 0; i < enumCount<E>(); ++i) {
        if (enumWire(E(i)) == text)
            return success(E(i));
    }
    if constexpr (enum_detail::HasUnknown<E>)
        return success(E(*EnumInfo<E>::unknown));
    return failure<E>(QLatin1Char('`') + text + QStringLiteral("` is not one of the supported values: ")
                      + enumWireTexts<E>().join(QStringLiteral(", ")));
}

// Reads an enum field: a missing key or null leaves it empty. A value that is
// not a text is treated like an unknown text.
template<typename E>
Result<std::optional<E>> readEnumField(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return success(std::optional<E>());
    const QString text = value.isString() ? value.toString() : enum_detail::jsonText(value);
    auto read = enumFromWire<E>(text);
    if (read.isLeft())
        return failure<std::optional<E>>(read.left());
    return success(std::optional<E>(read.right()));
}

// Writes an enum field; an empty field is written as null.
template<typename E>
QJsonValue enumToJson(const std::optional<E> &value)
{
    return value ? QJsonValue(enumWire(*value)) : QJsonValue(QJsonValue::Null);
}

} // namespace exam
