#pragma once

#include "core/enums/EnumText.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

// Writing records: their fields as ordered JSON values, and their text forms.
namespace exam::jsonout {

// Milliseconds always, "Z" at the end of a UTC time, nothing after a local one.
QString dateText(const QDateTime &date);

template<typename T>
concept WritableRecord = requires(const T &record)
{
    record.toJson();
};

template<typename T>
struct IsList : std::false_type
{
};
template<typename T>
struct IsList<QList<T>> : std::true_type
{
};

template<typename T>
json::OrderedJson value(const T &field);
template<typename T>
json::OrderedJson value(const std::optional<T> &field);
template<typename T>
json::OrderedJson value(const std::shared_ptr<const T> &field);

// A field as written: a nested record in its own JSON form, a date as
// dateText(), an enum by its wire text, a list element by element, anything
// else as the JSON value it is.
template<typename T>
json::OrderedJson value(const T &field)
{
    if constexpr (std::is_same_v<T, QDateTime>) {
        return dateText(field);
    } else if constexpr (std::is_enum_v<T>) {
        return enumWire(field);
    } else if constexpr (WritableRecord<T>) {
        return json::OrderedJson(field.toJson());
    } else if constexpr (IsList<T>::value) {
        json::OrderedJson array = json::OrderedJson::array();
        for (const auto &item : field)
            array.append(value(item));
        return array;
    } else {
        return json::OrderedJson(field);
    }
}

// An empty field is written as null.
template<typename T>
json::OrderedJson value(const std::optional<T> &field)
{
    return field ? value(*field) : json::OrderedJson();
}

template<typename T>
json::OrderedJson value(const std::shared_ptr<const T> &field)
{
    return field ? value(*field) : json::OrderedJson();
}

// The object's members that are not null, in their order.
json::OrderedJson presentOnly(const json::OrderedJson &object);

// "Name(key: value, ...)" over the fields in their order: a text as it is,
// null as "null", anything else as compact JSON.
QString recordText(const QString &name, const json::OrderedJson &fields);

// Pieces of hand-written text forms: the value, or "null".
QString textOrNull(const std::optional<QString> &value);
QString numberOrNull(const std::optional<qint64> &value);

} // namespace exam::jsonout
