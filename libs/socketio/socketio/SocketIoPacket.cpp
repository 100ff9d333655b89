/*
 * Encodes and decodes the text form of Socket.IO packets. decode() reads the fields left to right
 * with a single index. Each optional part (attachment count, namespace, ack id, JSON data) is
 * taken only when its first character is there. dataFitsType() then checks that the data suits the
 * type before a packet is returned. encode() writes the same fields in the same order from JSON
 * that is already serialised, and peekEventName() reads only the start of a packet, so a name can
 * be logged without parsing a large payload.
 */
#include "socketio/SocketIoPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace exam::socketio {

namespace {

// Ack ids and attachment counts beyond this are treated as malformed.
constexpr int maxDigits = 15;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A connect may carry nothing or an object, a disconnect nothing, and a connect error an object or
// a string. An event needs a non-empty array whose first item is its name as a string, and an ack
// needs an array plus an ack id.
bool dataFitsType(const SocketIoPacket &packet)
{
    using Type = SocketIoPacket::Type;
    const QJsonValue &d = packet.data;
    switch (packet.type) {
    case Type::Connect:
        return d.isUndefined() || d.isObject();
    case Type::Disconnect:
        return d.isUndefined();
    case Type::ConnectError:
        return d.isObject() || d.isString();
    case Type::Event:
    case Type::BinaryEvent: {
        if (!d.isArray())
            return false;
        // Names the client reports as its own signals cannot come as events.
        static const QStringList reserved = {
            QStringLiteral("connect"),       QStringLiteral("connect_error"), QStringLiteral("disconnect"),
            QStringLiteral("disconnecting"), QStringLiteral("newListener"),   QStringLiteral("removeListener"),
        };
        const QJsonArray array = d.toArray();
        return !array.isEmpty() && array.first().isString() && !reserved.contains(array.first().toString());
    }
    case Type::Ack:
    case Type::BinaryAck:
        return d.isArray() && packet.id.has_value();
    }
    return false;
}

} // namespace

// An event on "/chat" with id 3 and data ["hi"] gives 2/chat,3["hi"]; on "/" or an empty namespace
// the prefix is left out, giving 23["hi"].
QByteArray SocketIoPacket::encode(Type type, const QString &nsp, std::optional<qint64> id, const QByteArray &jsonData)
{
    QByteArray out;
    out.reserve(jsonData.size() + nsp.size() + 24);
    out += char('0' + int(type));
    if (!nsp.isEmpty() && nsp != QLatin1String("/")) {
        out += nsp.toUtf8();
        out += ',';
    }
    if (id)
        out += QByteArray::number(*id);
    out += jsonData;
    return out;
}

std::optional<SocketIoPacket> SocketIoPacket::decode(const QByteArray &text)
{
    if (text.isEmpty() || !isDigit(text[0]) || text[0] > '6')
        return std::nullopt;
    SocketIoPacket packet;
    packet.type = Type(text[0] - '0');
    qsizetype i = 1;
    const qsizetype n = text.size();

    // For 52-/admin,7[...] this reads 2 attachments. The count must be digits ending in '-', at
    // most 15 of them and no more than 1000000, so int(count) cannot overflow.
    if (packet.type == Type::BinaryEvent || packet.type == Type::BinaryAck) {
        const qsizetype start = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i == start || i - start > maxDigits || i >= n || text[i] != '-')
            return std::nullopt;
        bool ok = false;
        const qint64 count = text.mid(start, i - start).toLongLong(&ok);
        if (!ok || count > 1000000)
            return std::nullopt;
        packet.attachments = int(count);
        ++i;
    }

    // Without a leading '/' the namespace stays "/"; with one, a comma must end it, so "2/chat"
    // with nothing after it is rejected.
    if (i < n && text[i] == '/') {
        const qsizetype comma = text.indexOf(',', i);
        if (comma < 0)
            return std::nullopt;
        packet.nsp = QString::fromUtf8(text.mid(i, comma - i));
        i = comma + 1;
    }

    if (i < n && isDigit(text[i])) {
        const qsizetype start = i;
        while (i < n && isDigit(text[i]))
            ++i;
        if (i - start > maxDigits)
            return std::nullopt;
        packet.id = text.mid(start, i - start).toLongLong();
    }

    if (i < n) {
        QJsonParseError error;
        if (text[i] == '[' || text[i] == '{') {
            const QJsonDocument doc = QJsonDocument::fromJson(text.mid(i), &error);
            if (error.error != QJsonParseError::NoError)
                return std::nullopt;
            packet.data = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        } else {
            // QJsonDocument reads only objects and arrays at the top level; a
            // connect error may carry a bare string, so wrap it in a list.
            const QJsonDocument doc = QJsonDocument::fromJson('[' + text.mid(i) + ']', &error);
            // The size check rejects text such as 1,2, which would parse as two items once
            // wrapped.
            if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
                return std::nullopt;
            packet.data = doc.array().first();
        }
    }

    if (!dataFitsType(packet))
        return std::nullopt;
    return packet;
}

QString SocketIoPacket::peekEventName(QByteArrayView text, qsizetype maxLength)
{
    const qsizetype n = text.size();
    if (n == 0 || (text[0] != '0' + int(Type::Event) && text[0] != '0' + int(Type::BinaryEvent)))
        return {};
    qsizetype i = 1;
    auto skipDigits = [&] {
        const qsizetype start = i;
        while (i < n && i - start <= maxDigits && isDigit(text[i]))
            ++i;
    };
    // For 21["chat",{}] the ack id digits are skipped and the name read is chat; a binary event's
    // count and '-' come first, and a namespace longer than 256 bytes gives an empty result.
    if (text[0] == '0' + int(Type::BinaryEvent)) {
        skipDigits();
        if (i >= n || text[i] != '-')
            return {};
        ++i;
    }
    if (i < n && text[i] == '/') {
        const qsizetype comma = text.indexOf(',', i);
        if (comma < 0 || comma - i > 256)
            return {};
        i = comma + 1;
    }
    skipDigits();
    if (i + 1 >= n || text[i] != '[' || text[i + 1] != '"')
        return {};
    i += 2;
    const qsizetype start = i;
    // Escapes are kept as written: the name is only ever shown.
    while (i < n && text[i] != '"' && i - start < maxLength * 4) {
        // A backslash takes the next byte with it, so an escaped quote does not end the name. The
        // scan stops after maxLength * 4 bytes, which is room for maxLength characters of up to
        // four UTF-8 bytes each.
        if (text[i] == '\\')
            ++i;
        ++i;
    }
    // std::min keeps the slice inside the text when a trailing backslash stepped i past its end.
    return QString::fromUtf8(text.sliced(start, std::min(i, n) - start)).left(maxLength);
}

} // namespace exam::socketio
