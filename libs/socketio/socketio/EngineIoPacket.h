#pragma once

#include <QByteArray>

#include <optional>

namespace exam::socketio {

// One Engine.IO (protocol 4) packet in a WebSocket text frame: a one-digit
// type followed by its data. Binary frames carry message data as is.
struct EngineIoPacket
{
    enum class Type { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

    Type type = Type::Message;
    QByteArray data;

    static QByteArray encode(Type type, const QByteArray &data = {});
    // nullopt for an empty frame or an unknown type.
    static std::optional<EngineIoPacket> decode(const QByteArray &frame);
};

// The server's open packet: {"sid", "upgrades", "pingInterval", "pingTimeout", "maxPayload"}.
struct EngineIoHandshake
{
    QByteArray sid;
    int pingInterval = 0;
    int pingTimeout = 0;
    qint64 maxPayload = 0;

    // nullopt when it is not an object with a sid and positive heartbeat times.
    static std::optional<EngineIoHandshake> parse(const QByteArray &json);
};

} // namespace exam::socketio
