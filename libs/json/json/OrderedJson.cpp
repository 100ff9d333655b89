/*
 * Builds JSON values as a tagged union selected by _kind, keeping object members in a vector so
 * they are written in insertion order. Values come from scalars, from Qt JSON types, or from the
 * object() and array() factories. They grow through insert() and append(), which first turn any
 * other kind into an empty container. writeTo() recurses to emit compact UTF-8 with no whitespace,
 * and toJsonValue() goes back to Qt types.
 */
#include "json/OrderedJson.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace exam::json {

OrderedJson::OrderedJson(bool value)
    : _kind(Kind::Bool)
    , _bool(value)
{
}
OrderedJson::OrderedJson(int value)
    : _kind(Kind::Integer)
    , _integer(value)
{
}
OrderedJson::OrderedJson(qint64 value)
    : _kind(Kind::Integer)
    , _integer(value)
{
}
OrderedJson::OrderedJson(double value)
    : _kind(Kind::Double)
    , _double(value)
{
}
OrderedJson::OrderedJson(const char *utf8)
    : _kind(Kind::String)
    , _string(QString::fromUtf8(utf8))
{
}
OrderedJson::OrderedJson(QString value)
    : _kind(Kind::String)
    , _string(std::move(value))
{
}

OrderedJson::OrderedJson(const QJsonValue &value)
{
    // Null and Undefined reach the default branch and stay null, since the members start that way.
    switch (value.type()) {
    case QJsonValue::Bool:
        *this = OrderedJson(value.toBool());
        break;
    case QJsonValue::Double: {
        // Whole numbers keep their exact integer form, as QJsonDocument writes them.
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        // toInteger returns the fallback unless the double holds a whole number that fits in
        // qint64, so 3.0 becomes Integer 3 while 3.5 stays Double.
        const qint64 i = value.toInteger(notWhole);
        *this = i != notWhole ? OrderedJson(i) : OrderedJson(value.toDouble());
        break;
    }
    case QJsonValue::String:
        *this = OrderedJson(value.toString());
        break;
    case QJsonValue::Array:
        *this = OrderedJson(value.toArray());
        break;
    case QJsonValue::Object:
        *this = OrderedJson(value.toObject());
        break;
    default:
        break;
    }
}

OrderedJson::OrderedJson(const QJsonObject &value)
    : _kind(Kind::Object)
{
    _members.reserve(value.size());
    // Qt iterates its keys sorted, so this order, not the source text's, is what gets written.
    for (auto it = value.begin(); it != value.end(); ++it)
        _members.emplace_back(it.key(), OrderedJson(it.value()));
}

OrderedJson::OrderedJson(const QJsonArray &value)
    : _kind(Kind::Array)
{
    _items.reserve(value.size());
    for (const QJsonValue item : value)
        _items.emplace_back(item);
}

OrderedJson OrderedJson::object(std::initializer_list<Member> members)
{
    OrderedJson result;
    result._kind = Kind::Object;
    // Going through insert() merges repeated keys: members a:1, b:2, a:3 write {"a":3,"b":2}.
    for (const Member &member : members)
        result.insert(member.first, member.second);
    return result;
}

OrderedJson OrderedJson::array(std::initializer_list<OrderedJson> items)
{
    OrderedJson result;
    result._kind = Kind::Array;
    result._items.assign(items.begin(), items.end());
    return result;
}

OrderedJson &OrderedJson::insert(const QString &key, OrderedJson value)
{
    // Converting replaces the whole value, so former string or array content is dropped rather
    // than kept beside the members.
    if (_kind != Kind::Object)
        *this = object();
    // A linear search keeps the first position of a key, so replacing a value never reorders the
    // output.
    for (Member &member : _members) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    _members.emplace_back(key, std::move(value));
    return *this;
}

OrderedJson &OrderedJson::append(OrderedJson value)
{
    if (_kind != Kind::Array)
        *this = array();
    _items.push_back(std::move(value));
    return *this;
}

QStringList OrderedJson::keys() const
{
    QStringList result;
    for (const Member &member : _members)
        result.append(member.first);
    return result;
}

QByteArray OrderedJson::toJson() const
{
    QByteArray out;
    writeTo(out);
    return out;
}

// Appends to out rather than returning, so nested values share one buffer through the recursion.
void OrderedJson::writeTo(QByteArray &out) const
{
    switch (_kind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += _bool ? "true" : "false";
        break;
    case Kind::Integer:
        out += QByteArray::number(_integer);
        break;
    case Kind::Double:
        // Like QJsonDocument: shortest round-trip form, and null for NaN or infinity.
        if (std::isfinite(_double))
            out += QByteArray::number(_double, 'g', QLocale::FloatingPointShortest);
        else
            out += "null";
        break;
    case Kind::String:
        writeString(out, _string);
        break;
    case Kind::Object: {
        out += '{';
        bool first = true;
        for (const Member &member : _members) {
            if (!first)
                out += ',';
            first = false;
            writeString(out, member.first);
            out += ':';
            member.second.writeTo(out);
        }
        out += '}';
        break;
    }
    case Kind::Array: {
        out += '[';
        bool first = true;
        for (const OrderedJson &item : _items) {
            if (!first)
                out += ',';
            first = false;
            item.writeTo(out);
        }
        out += ']';
        break;
    }
    }
}

void OrderedJson::writeString(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    // Two bytes cover the quotes; escapes may still grow the buffer further.
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    // Works on UTF-8 bytes; bytes of multi-byte sequences are negative as char, match no case and
    // are at least 0x80, so non-ASCII text passes through unescaped.
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Objects rebuilt here cannot hold duplicate keys, because insert() already merged them, but
// QJsonObject sorts them again.
QJsonValue OrderedJson::toJsonValue() const
{
    switch (_kind) {
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::Bool:
        return _bool;
    case Kind::Integer:
        return _integer;
    case Kind::Double:
        return _double;
    case Kind::String:
        return _string;
    case Kind::Object: {
        QJsonObject object;
        for (const Member &member : _members)
            object.insert(member.first, member.second.toJsonValue());
        return object;
    }
    case Kind::Array: {
        QJsonArray array;
        for (const OrderedJson &item : _items)
            array.append(item.toJsonValue());
        return array;
    }
    }
    return {};
}

} // namespace exam::json
