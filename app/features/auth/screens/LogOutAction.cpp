#include "features/auth/screens/LogOutAction.h"

#include "core/providers/ProviderContainer.h"
#include "features/auth/AuthProviders.h"
#include "features/auth/domain/AuthProvider.h"

#include <QCoreApplication>
#include <QTimer>

namespace exam {

namespace {

LogOutAction::ExitHandler &exitHandler()
{
    static LogOutAction::ExitHandler handler;
    return handler;
}

} // namespace

LogOutAction::LogOutAction(QObject *parent)
    : QObject(parent)
{
}

void LogOutAction::setExitHandler(ExitHandler handler)
{
    exitHandler() = std::move(handler);
}

void LogOutAction::clearError()
{
    if (_error.isEmpty())
        return;
    _error.clear();
    emit changed();
}

void LogOutAction::logOut(Exit exit)
{
    ProviderContainer *container = ProviderContainer::current();
    if (_running || !container)
        return;
    _running = true;
    _error.clear();
    emit changed();
    // A successful log-out goes to sign-in, which takes down the screen that
    // owns this action; the call therefore runs in the notifier's context.
    auto hold = std::make_shared<ProviderSubscription>(container->watch(authProviderProvider));
    auto *auth = hold->get<AuthProvider>();
    QPointer<LogOutAction> self(this);
    auth->logout(auth, [self, exit, hold](const Result<bool> &result) {
        QTimer::singleShot(0, qApp, [hold] { hold->release(); });
        if (self) {
            self->_running = false;
            if (result.isLeft())
                self->_error = result.left();
            emit self->changed();
        }
        if (result.isRight())
            leave(exit);
    });
}

void LogOutAction::leave(Exit exit)
{
    if (exitHandler()) {
        exitHandler()(exit);
        return;
    }
    // Both ways leave through the event loop, which then winds the window
    // and its render thread down; ending the process from here would pull
    // the scene away from a frame being drawn.
    if (exit == Exit::EndProcess) {
        QCoreApplication::exit(0);
        return;
    }
    QTimer::singleShot(closePauseMs, qApp, [] { QCoreApplication::quit(); });
}

} // namespace exam
