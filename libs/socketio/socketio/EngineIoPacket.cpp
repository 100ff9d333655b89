/*
 * Converts between Engine.IO text frames and packets: encode puts the type in front of the data as
 * one ASCII digit, and decode reads it back. parse checks the open packet's JSON before the client
 * relies on its sid, heartbeat times and payload limit.
 */
#include "socketio/EngineIoPacket.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace exam::socketio {

QByteArray EngineIoPacket::encode(Type type, const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size() + 1);
    // Ping (2) with data "probe" gives "2probe".
    out += char('0' + int(type));
    out += data;
    return out;
}

std::optional<EngineIoPacket> EngineIoPacket::decode(const QByteArray &frame)
{
    // The digits 0 to 6 are the seven known types, and any other first byte is rejected.
    if (frame.isEmpty() || frame[0] < '0' || frame[0] > '6')
        return std::nullopt;
    return EngineIoPacket{Type(frame[0] - '0'), frame.mid(1)};
}

std::optional<EngineIoHandshake> EngineIoHandshake::parse(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    EngineIoHandshake handshake;
    handshake.sid = object.value(QLatin1String("sid")).toString().toUtf8();
    // A missing or non-numeric time reads as -1 and fails the check below; a missing maxPayload
    // reads as 0, which the client takes as no limit.
    const qint64 interval = object.value(QLatin1String("pingInterval")).toInteger(-1);
    const qint64 timeout = object.value(QLatin1String("pingTimeout")).toInteger(-1);
    handshake.maxPayload = object.value(QLatin1String("maxPayload")).toInteger(0);
    // Heartbeat times over a day are nonsense and would overflow timers.
    constexpr qint64 day = qint64(24) * 3600 * 1000;
    if (handshake.sid.isEmpty() || interval <= 0 || timeout <= 0 || interval > day || timeout > day)
        return std::nullopt;
    // These casts are safe because of the one-day cap: 86,400,000 ms fits easily in an int.
    handshake.pingInterval = int(interval);
    handshake.pingTimeout = int(timeout);
    return handshake;
}

} // namespace exam::socketio
