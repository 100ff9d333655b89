/*
 * Drops the held connection and publishes fresh state that keeps only the current token. Disposal
 * does the same.
 */
#include "features/verify/domain/WebSocketClient.h"

namespace exam {

void WebSocketClient::restart()
{
    if (_state.socket)
        _state.socket->close();
    QrcodeSocketState next;
    next.qrCodeData = _state.qrCodeData;
    publish(next);
}

void WebSocketClient::onDispose()
{
    restart();
}

} // namespace exam
