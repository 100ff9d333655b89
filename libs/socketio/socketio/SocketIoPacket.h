#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace exam::socketio {

// One Socket.IO (protocol 5) packet, the payload of an Engine.IO message:
//   <type>[<attachments>-][<namespace>,][<ack id>][<JSON data>]
// The namespace "/" is left out on the wire.
struct SocketIoPacket
{
    enum class Type {
        Connect = 0,
        Disconnect = 1,
        Event = 2,
        Ack = 3,
        ConnectError = 4,
        BinaryEvent = 5,
        BinaryAck = 6,
    };

    Type type = Type::Event;
    QString nsp = QStringLiteral("/");
    std::optional<qint64> id;
    // Number of binary frames that follow (binary packets only).
    int attachments = 0;
    // Decoded data; Undefined when the packet carries none.
    QJsonValue data = QJsonValue(QJsonValue::Undefined);

    // Writes a packet whose data is already JSON text (empty for none), so
    // that data written in a chosen key order goes out unchanged.
    static QByteArray encode(Type type, const QString &nsp, std::optional<qint64> id, const QByteArray &jsonData);

    // Reads a packet; nullopt for anything malformed, including data that
    // does not fit the type (an event without a name, a connect with a list).
    static std::optional<SocketIoPacket> decode(const QByteArray &text);

    // The name of an event packet, read from its start only: for logging a
    // packet too large to read whole. Empty for other packets and for a name
    // that cannot be read; a long name is cut to `maxLength` characters.
    static QString peekEventName(QByteArrayView text, qsizetype maxLength = 64);
};

} // namespace exam::socketio
