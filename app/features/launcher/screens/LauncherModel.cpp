#include "features/launcher/screens/LauncherModel.h"

#include "core/router/RouterProvider.h"
#include "features/auth/domain/AuthProvider.h"
#include "features/setting/domain/SettingService.h"
#include "shared/connectivity/ConnectivityProvider.h"

#include <QPointer>

namespace exam {

LauncherModel::LauncherModel(QObject *parent)
    : QObject(parent)
{
    ProviderContainer *c = ProviderContainer::current();
    if (!c)
        return;
    _connectivity = c->listen(connectivityProviderProvider, [this] { emit connectivityChanged(); });
    // Keeps the sign-in notifier alive for the refresh.
    _auth = c->watch(authProviderProvider);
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

void LauncherModel::decide()
{
    ProviderContainer *c = ProviderContainer::current();
    auto *connectivity = _connectivity.get<ConnectivityProvider>();
    if (_decided || !c || !connectivity || firstRun())
        return;
    _decided = true;
    QPointer<LauncherModel> self(this);
    connectivity->checkAuthStatus(this, [self, c](AuthStatus status) {
        if (!self)
            return;
        // The outcome of the time request does not change where we go.
        auto settings = std::make_shared<ProviderSubscription>(c->watch(settingServiceProvider));
        settings->get<SettingService>()->getCurrentTime(self, [self, c, status, settings](Result<CurrentTimeModel>) {
            if (!self)
                return;
            Router *router = c->read(routerProvider);
            if (status == AuthStatus::authenticated)
                router->go(QStringLiteral("/home"));
            else
                router->goNamed(QStringLiteral("auth"));
        });
    });
}

} // namespace exam
