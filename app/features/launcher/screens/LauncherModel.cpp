/*
 * Backs the launcher screen. The constructor takes connectivity, auth, settings and router from
 * the current provider container and starts the runtime check in the background. decide either
 * records that it must wait while the launcher is held, or calls go. runtimeChecked and
 * continueAnyway resume a waiting decision once the launcher is released. Once it passes its
 * guards, go navigates only once: it asks for the auth status, requests the server time, then
 * routes to /home or to the auth route.
 */
#include "features/launcher/screens/LauncherModel.h"

#include "core/router/RouterProvider.h"
#include "core/threads/Background.h"
#include "features/auth/AuthProviders.h"
#include "features/auth/domain/AuthProvider.h"
#include "features/setting/SettingProviders.h"
#include "features/setting/domain/SettingService.h"
#include "shared/connectivity/ConnectivityProvider.h"

#include <QDebug>
#include <QPointer>

namespace exam {

LauncherModel::LauncherModel(QObject *parent)
    : QObject(parent)
{
    // QML makes the launcher's model: it takes what it uses from the
    // application's container here, once.
    ProviderContainer *c = ProviderContainer::current();
    // With no container, the runtime counts as checked and every handle stays empty, so offline
    // and online both read false and go returns early.
    if (!c) {
        _runtimeChecked = true;
        return;
    }
    checkRuntime(c->read(inferenceRuntimeCheckProvider));
    // The subscription emits connectivityChanged whenever the provider notifies, which refreshes
    // the offline and online properties.
    _connectivity = c->listen(connectivityProviderProvider, [this] { emit connectivityChanged(); });
    // Keeps the sign-in notifier alive for the refresh.
    _auth = c->watch(authProviderProvider);
    _settings = acquire(*c, settingServiceProvider);
    _router = c->read(routerProvider);
}

bool LauncherModel::offline() const
{
    auto *connectivity = _connectivity.get<ConnectivityProvider>();
    return connectivity && connectivity->state().status == ConnectivityStatus::disconnected;
}

bool LauncherModel::online() const
{
    auto *connectivity = _connectivity.get<ConnectivityProvider>();
    return connectivity && connectivity->state().status == ConnectivityStatus::connected;
}

void LauncherModel::checkRuntime(const InferenceRuntimeCheck *check)
{
    // A null check leaves nothing to probe, so the check cannot hold the launcher.
    if (!check) {
        _runtimeChecked = true;
        return;
    }
    runInBackground(this, check->probe(), [this](const RuntimeProblem &problem) { runtimeChecked(problem); });
}

void LauncherModel::runtimeChecked(const RuntimeProblem &problem)
{
    _runtimeChecked = true;
    _runtimeProblem = problem;
    // Once per run (the launcher shows once): the program's output names
    // the missing file.
    if (problem)
        qWarning().noquote() << problem.logText();
    emit runtimeChanged();
    // A decide that arrived during the check resumes here, unless a problem now holds the launcher
    // for the user.
    if (!held() && _decideWaiting)
        decide();
}

void LauncherModel::continueAnyway()
{
    // Continuing works only after the check has answered, and only once.
    if (_continued || !_runtimeChecked)
        return;
    _continued = true;
    emit runtimeChanged();
    // held() need not be checked here: with _runtimeChecked true and _continued set, held() is
    // false.
    if (_decideWaiting)
        decide();
}

void LauncherModel::decide()
{
    if (held()) {
        _decideWaiting = true;
        return;
    }
    _decideWaiting = false;
    go();
}

void LauncherModel::go()
{
    auto *connectivity = _connectivity.get<ConnectivityProvider>();
    // Missing connectivity or settings, or a first run, return without setting _decided.
    if (_decided || !connectivity || !_settings || firstRun())
        return;
    // _decided is set before the asynchronous steps, so a second call cannot start another
    // navigation.
    _decided = true;
    QPointer<LauncherModel> self(this);
    // Each callback checks the QPointer, because the model may be gone when the requests answer.
    connectivity->checkAuthStatus(this, [self](AuthStatus status) {
        if (!self)
            return;
        // The outcome of the time request does not change where we go.
        std::shared_ptr<SettingService> settings = self->_settings();
        if (!settings)
            return;
        // The captured shared pointer keeps the service alive until the time request answers.
        settings->getCurrentTime(self, [self, status, settings](const Result<CurrentTimeModel> &) {
            if (!self || !self->_router)
                return;
            if (status == AuthStatus::authenticated)
                self->_router->go(QStringLiteral("/home"));
            else
                self->_router->goNamed(QStringLiteral("auth"));
        });
    });
}

} // namespace exam
