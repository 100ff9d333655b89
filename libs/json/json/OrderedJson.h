#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

namespace exam::json {

// A JSON value that writes its object keys in insertion order.
//
// QJsonObject sorts its keys, but some peers read the order of the keys (a
// handshake auth object, request bodies compared byte for byte), so values
// that go on the wire are built with this type. Reading stays with
// QJsonDocument. Output is compact UTF-8, as QJsonDocument::Compact writes it.
class OrderedJson
{
public:
    using Member = std::pair<QString, OrderedJson>;

    OrderedJson() = default; // null
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value);
    OrderedJson(int value);
    OrderedJson(qint64 value);
    OrderedJson(double value);
    OrderedJson(const char *utf8);
    OrderedJson(QString value);
    // A Qt value: its objects are written with Qt's (sorted) key order.
    OrderedJson(const QJsonValue &value);
    OrderedJson(const QJsonObject &value);
    OrderedJson(const QJsonArray &value);

    static OrderedJson object(std::initializer_list<Member> members = {});
    static OrderedJson array(std::initializer_list<OrderedJson> items = {});

    bool isObject() const { return _kind == Kind::Object; }
    bool isArray() const { return _kind == Kind::Array; }
    bool isNull() const { return _kind == Kind::Null; }
    bool isString() const { return _kind == Kind::String; }

    // The text of a string value; empty for other values.
    QString toString() const { return isString() ? _string : QString(); }

    // Object: sets the key, keeping the place of a key already present.
    // A value that is not an object becomes an empty object first.
    OrderedJson &insert(const QString &key, OrderedJson value);
    // Array: appends. A value that is not an array becomes an empty array first.
    OrderedJson &append(OrderedJson value);

    // Keys of an object in their order; empty for other values.
    QStringList keys() const;
    // Members of an object in their order; empty for other values.
    const std::vector<Member> &members() const { return _members; }

    QByteArray toJson() const;
    void writeTo(QByteArray &out) const;

    // The same value as Qt's type (key order lost).
    QJsonValue toJsonValue() const;

    static void writeString(QByteArray &out, QStringView text);

private:
    enum class Kind { Null, Bool, Integer, Double, String, Object, Array };

    Kind _kind = Kind::Null;
    bool _bool = false;
    qint64 _integer = 0;
    double _double = 0;
    QString _string;
    std::vector<Member> _members;
    std::vector<OrderedJson> _items;
};

} // namespace exam::json
