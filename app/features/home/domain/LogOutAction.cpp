/*
 * Runs the home screen's log-out flow. A call holds a watch on the auth provider until logout
 * answers. A failure is reported through the error text; a success leaves the app and then routes
 * to sign-in. The exit handler is process-wide, so setting it changes how every LogOutAction
 * leaves.
 */
#include "features/home/domain/LogOutAction.h"

#include "core/router/RouterProvider.h"
#include "features/auth/domain/AuthProvider.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace exam {

namespace {

// One handler is shared by all instances. While it is empty, leave() uses its own default exits.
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
    // Emits only when there was an error to clear, so an empty error never signals a change.
    if (_error.isEmpty())
        return;
    _error.clear();
    emit changed();
}

void LogOutAction::logOut(Exit exit)
{
    ProviderContainer *container = ProviderContainer::current();
    // A call while a logout is pending, or with no current container, does nothing.
    if (_running || !container)
        return;
    _running = true;
    _error.clear();
    emit changed();
    // The watch is kept in _auth for the whole logout and released first thing in the callback.
    _auth = container->watch(authProviderProvider);
    _auth.get<AuthProvider>()->logout(this, [this, exit, container](Result<bool> result) {
        _running = false;
        _auth.release();
        // On failure, the error text is set and neither the exit nor the navigation to sign-in
        // happens.
        if (result.isLeft()) {
            _error = result.left();
            emit changed();
            return;
        }
        emit changed();
        // Leaving first: going to sign-in takes down the screen that owns
        // this action.
        leave(exit);
        container->read(routerProvider)->goNamed(QStringLiteral("auth"));
    });
}

void LogOutAction::leave(Exit exit)
{
    // A set handler takes over both exits; neither std::exit nor the quit runs.
    if (exitHandler()) {
        exitHandler()(exit);
        return;
    }
    if (exit == Exit::EndProcess) {
        std::exit(0);
    }
    // Quits after closePauseMs on the application's event loop, instead of quitting at once.
    QTimer::singleShot(closePauseMs, qApp, [] { QCoreApplication::quit(); });
}

} // namespace exam
