#pragma once

#include "core/providers/Notifier.h"
#include "features/verify/domain/QrcodeSocketState.h"

namespace exam {

// The phone side's pairing state. Only the phone app connects to a desktop;
// here the state is kept so that the scan page can follow it, and restart
// drops whatever connection it holds.
class WebSocketClient : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::QrcodeSocketState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool peerSuccess READ peerSuccess NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    const QrcodeSocketState &state() const { return _state; }
    bool peerSuccess() const { return _state.peerSuccess; }

    Q_INVOKABLE void restart();
    void onDispose() override;

protected:
    void publish(QrcodeSocketState next) { replaceState(_state, std::move(next)); }

private:
    QrcodeSocketState _state;
};

} // namespace exam
