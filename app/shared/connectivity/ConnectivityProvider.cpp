/*
 * Tracks in a ConnectivityState whether the exam service answers and whether the session is
 * authenticated. The provider probes the API base URL with HEAD requests. A timer bounds each
 * probe, and when a probe ends the next one is scheduled after probeIntervalMs, so at most one
 * probe is normally in flight. System reachability changes either start a probe at once or mark
 * the state disconnected. Auth checks go through an injected session refresh function, and
 * onDispose stops the timers and any pending probe.
 */
#include "shared/connectivity/ConnectivityProvider.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "shared/http/ApiConfig.h"
#include "shared/session/SessionRefresher.h"

#include <QNetworkReply>

namespace exam {

const Provider<ConnectivityProvider> connectivityProviderProvider{
    "connectivityProviderProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
        // Holds the session refresher for the length of one refresh.
        auto refreshSession = [refresher = ref.acquire(sessionRefresherProvider)](QObject *context,
                                                                                  std::function<void(bool)> done) {
            std::shared_ptr<SessionRefresher> hold = refresher();
            // When no refresher is available, the refresh reports failure synchronously.
            if (!hold)
                return done(false);
            hold->refresh(context, [hold, done = std::move(done)](bool refreshed) mutable {
                done(refreshed);
                hold.reset();
            });
        };
        auto *provider = new ConnectivityProvider(std::move(refreshSession), ref.read(clockProvider),
                                                  ApiConfig::baseUrl());
        // Without a reachability backend, only the periodic probes change the status.
        if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, provider,
                             &ConnectivityProvider::onNetworkChanged);
        }
        return provider;
    }};

ConnectivityProvider::ConnectivityProvider(RefreshSession refreshSession, Clock *clock, QUrl probeTarget,
                                           QObject *parent)
    : Notifier(parent)
    , _refreshSession(std::move(refreshSession))
    , _target(std::move(probeTarget))
    , _probeTimeout(clock->createTimer(this))
    , _nextProbe(clock->createTimer(this))
{
    // The reply is disconnected before the abort, so its finished handler cannot call finishProbe
    // a second time. A timed-out probe counts as unreachable and still schedules the next one.
    connect(_probeTimeout, &Timer::timeout, this, [this] {
        if (QNetworkReply *reply = _probe) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
        finishProbe(false);
    });
    connect(_nextProbe, &Timer::timeout, this, &ConnectivityProvider::probeNow);
    // The first probe starts during construction, so checking begins as soon as the provider
    // exists.
    probeNow();
}

void ConnectivityProvider::onNetworkChanged(QNetworkInformation::Reachability reachability)
{
    if (reachability == QNetworkInformation::Reachability::Disconnected) {
        // The status turns disconnected at once. The probe timeout is still running; when it fires
        // it disposes of the aborted reply and schedules the next probe.
        if (_probe) {
            _probe->disconnect(this);
            _probe->abort();
        }
        setStatus(ConnectivityStatus::disconnected);
        return;
    }
    probeNow();
}

void ConnectivityProvider::probeNow()
{
    if (_disposed)
        return;
    // Both timers are stopped first, so an early probe (from a network change, say) neither times
    // out on the old timer nor leaves a second probe scheduled.
    _nextProbe->stop();
    _probeTimeout->stop();
    if (_probe) {
        _probe->disconnect(this);
        _probe->abort();
        _probe->deleteLater();
    }
    QNetworkRequest request(_target);
    // With manual redirects, a 3xx answer from the target counts as reachable instead of being
    // followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = _manager.head(request);
    _probe = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Any HTTP status is an answer from the server; only the transport failed otherwise.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply with no HTTP status, such as a connection error, reads as 0 and so counts as
        // unreachable.
        finishProbe(status >= 100 && status <= 599);
    });
    _probeTimeout->start(probeTimeoutMs);
}

void ConnectivityProvider::finishProbe(bool reachable)
{
    _probe = nullptr;
    _probeTimeout->stop();
    // Reached on every probe end: an answer, a transport failure or a timeout.
    setStatus(reachable ? ConnectivityStatus::connected : ConnectivityStatus::disconnected);
    if (!_disposed)
        _nextProbe->start(probeIntervalMs);
}

void ConnectivityProvider::setStatus(ConnectivityStatus status)
{
    ConnectivityState next = _state;
    next.status = status;
    // Only the status changes here; the auth part of the state is kept.
    replaceState(_state, next);
}

void ConnectivityProvider::checkAuthStatus(QObject *context, std::function<void(AuthStatus)> done)
{
    QPointer<QObject> guard(context);
    // Answered through a queued call, so done never runs inside this call, and the guard drops the
    // answer if context was destroyed meanwhile.
    if (_state.authStatus == AuthStatus::authenticated) {
        QMetaObject::invokeMethod(
            this,
            [guard, done = std::move(done)] {
                if (guard)
                    done(AuthStatus::authenticated);
            },
            Qt::QueuedConnection);
        return;
    }
    // The state is updated even if context is gone; only the done call is skipped.
    _refreshSession(this, [this, guard, done = std::move(done)](bool refreshed) {
        ConnectivityState next = _state;
        next.authStatus = refreshed ? AuthStatus::authenticated : AuthStatus::unauthenticated;
        replaceState(_state, next);
        if (guard)
            done(_state.authStatus);
    });
}

void ConnectivityProvider::onDispose()
{
    // Set first so that probeNow starts nothing and finishProbe schedules nothing afterwards.
    _disposed = true;
    _nextProbe->stop();
    _probeTimeout->stop();
    if (_probe) {
        _probe->disconnect(this);
        _probe->abort();
    }
}

} // namespace exam
