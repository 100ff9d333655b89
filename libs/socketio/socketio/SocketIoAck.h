#pragma once

#include "json/OrderedJson.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

namespace exam::socketio {

class SocketIoClient;

// The reply to an event that asked for an acknowledgement. Only the first
// send() goes out, and only on the connection the event came in on.
class SocketIoAck
{
public:
    SocketIoAck() = default;

    bool isRequested() const { return _id.has_value(); }
    void send(const QList<json::OrderedJson> &args = {}) const;

private:
    friend class SocketIoClient;
    SocketIoAck(SocketIoClient *client, quint64 session, qint64 id);

    QPointer<SocketIoClient> _client;
    quint64 _session = 0;
    std::optional<qint64> _id;
    std::shared_ptr<bool> _sent;
};

} // namespace exam::socketio
