#pragma once

#include "core/providers/Notifier.h"
#include "core/providers/Provider.h"
#include "shared/connectivity/ConnectivityState.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkReply;

namespace exam {

class Clock;
class Timer;

// Whether the exam service itself can be reached: a HEAD request to the API
// base URL, 5 s after the previous one ended, and at once when the system's
// network state changes. Also keeps the outcome of this run's token refresh.
class ConnectivityProvider : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::ConnectivityState state READ state NOTIFY stateChanged)
public:
    static constexpr int probeTimeoutMs = 5000;
    static constexpr int probeIntervalMs = 5000;

    // Renews the session; `done` says whether a new token pair was stored.
    using RefreshSession = std::function<void(QObject *context, std::function<void(bool refreshed)> done)>;

    ConnectivityProvider(RefreshSession refreshSession, Clock *clock, QUrl probeTarget, QObject *parent = nullptr);

    const ConnectivityState &state() const { return _state; }
    bool isProbing() const { return !_probe.isNull(); }

    // Runs the token refresh once per run: after a successful one the answer
    // is `authenticated` without a request.
    void checkAuthStatus(QObject *context, std::function<void(AuthStatus)> done);

    // The system's network state changed.
    void onNetworkChanged(QNetworkInformation::Reachability reachability);
    // Starts a probe now, dropping one that is running.
    void probeNow();
    void onDispose() override;

private:
    void finishProbe(bool reachable);
    void setStatus(ConnectivityStatus status);

    RefreshSession _refreshSession;
    QUrl _target;
    QNetworkAccessManager _manager;
    QPointer<QNetworkReply> _probe;
    Timer *_probeTimeout = nullptr;
    Timer *_nextProbe = nullptr;
    bool _disposed = false;
    ConnectivityState _state;
};

extern const Provider<ConnectivityProvider> connectivityProviderProvider;

} // namespace exam
