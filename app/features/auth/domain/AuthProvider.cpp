/*
 * Drives the sign-in screens through a notifier whose AuthState goes to LOADING when a request
 * starts, then to SUCCESS or an error text when the repository answers. call routes a form submit
 * by page to the identifier check, a code request or a login. The check chains into a code request
 * for a known user without a password, and a code request first checks that the token store can
 * keep a sign-in. A successful login or logout fires the signed-in-user callback, and the router
 * pushes the code form or goes back to auth.
 */
#include "features/auth/domain/AuthProvider.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "features/auth/domain/CountdownProvider.h"
#include "shared/http/DeviceHeaders.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {
// A callback that drops the result, for internal chains whose outcome is already shown in the
// state.
template<typename T>
std::function<void(Result<T>)> ignore()
{
    return [](Result<T>) {};
}
} // namespace

QString AuthProvider::deviceUnreadable()
{
    return Translator::instance().t(u"errors.deviceUnreadableSignIn"_s);
}

AuthProvider::AuthProvider(Acquire<AuthRepository> repository, CountdownProvider *countdown, Router *router,
                           std::function<void()> signedInUserChanged, QObject *parent)
    : Notifier(parent)
    , _acquireRepository(std::move(repository))
    , _countdown(countdown)
    , _router(router)
    , _signedInUserChanged(std::move(signedInUserChanged))
{
}

// Acquired on first use rather than in the constructor, so no repository exists until a request is
// made.
AuthRepository *AuthProvider::repository()
{
    // Holding keeps the repository (and the shared client) alive while this
    // notifier lives.
    if (!_repository)
        _repository = _acquireRepository();
    return _repository.get();
}

void AuthProvider::call(const AuthRequestEntity &entity, AuthPageState page, bool isRecentCode, QObject *context,
                        const std::function<void(std::optional<bool>)> &done)
{
    QPointer<QObject> guard(context);
    // Every early answer is queued on this notifier, so done never runs inside call, and it is
    // dropped once the context is gone.
    auto answer = [this, guard, done](std::optional<bool> result) {
        QMetaObject::invokeMethod(
            this,
            [guard, done, result] {
                if (guard && done)
                    done(result);
            },
            Qt::QueuedConnection);
    };
    // With no identifier, the state shows identifierMissing and done gets false; this is the only
    // early answer that carries a value.
    if (!entity.identifier) {
        setState(_state.withError(identifierMissing));
        answer(false);
        return;
    }
    const QString identifier = *entity.identifier;
    switch (page) {
    // The check runs with this notifier as its context and its result is ignored. The state
    // carries the outcome, and done gets no value.
    case AuthPageState::EXISTS:
        existUser(ExistUserRequest{identifier}, this, ignore<AuthExistsModel>());
        answer(std::nullopt);
        return;
    case AuthPageState::SENDCODE:
    case AuthPageState::LOGIN: {
        // A missing countdown provider counts as zero seconds left, so a resend is allowed.
        const int countdown = _countdown ? _countdown->state() : 0;
        // A resend is refused while the countdown runs: with 30 seconds left the state shows
        // countdownRunning and no request goes out.
        if (isRecentCode) {
            if (countdown > 0)
                setState(_state.withError(countdownRunning));
            else
                recover(RecoverRequest{identifier}, this, ignore<RecoverResponse>());
            answer(std::nullopt);
            return;
        }
        // The code must be exactly four characters: "123" or "12345" sets codeMissing before any
        // request is made.
        if (!entity.code || entity.code->size() != 4) {
            setState(_state.withError(codeMissing));
            answer(std::nullopt);
            return;
        }
        // The device fields are left empty here because login fills them in. Only this path
        // answers done with the login's outcome, true or false, after the request.
        login(LoginRequest{identifier, *entity.code, {}, {}, {}}, this,
              [guard, done](const Result<LoginResponse> &result) {
                  if (guard && done)
                      done(result.isRight());
              });
        return;
    }
    // Sign-up does nothing here and answers without a value.
    case AuthPageState::SIGNUP:
        answer(std::nullopt);
        return;
    }
}

void AuthProvider::existUser(const ExistUserRequest &request, QObject *context,
                             AuthRepository::Done<AuthExistsModel> done)
{
    setState(_state.withStatus(ResponseStatus::LOADING));
    QPointer<QObject> guard(context);
    repository()->existUser(request, this,
                            [this, guard, request, done = std::move(done)](const Result<AuthExistsModel> &result) {
                                if (result.isLeft()) {
                                    setState(_state.withError(result.left()));
                                } else if (result.right().exists && !result.right().havePassword) {
                                    // The code request sets the state itself, so SUCCESS is not
                                    // set here for a known user without a password.
                                    recover(RecoverRequest{request.identifier}, this, ignore<RecoverResponse>());
                                } else {
                                    setState(_state.withStatus(ResponseStatus::SUCCESS));
                                }
                                // done gets the raw check result, even while a chained code
                                // request is still running.
                                if (guard)
                                    done(result);
                            });
}

void AuthProvider::recover(const RecoverRequest &request, QObject *context, AuthRepository::Done<RecoverResponse> done)
{
    setState(_state.withStatus(ResponseStatus::LOADING));
    QPointer<QObject> guard(context);
    // A code the server sends is spent by the login; when the sign-in could
    // not be kept on this device, no code is asked for at all.
    repository()->checkTokenStore(
        this, [this, guard, request, done = std::move(done)](const std::optional<QString> &problem) mutable {
            // The store problem becomes both the state's error and the failure handed to done, and
            // no code is requested.
            if (problem) {
                setState(_state.withError(*problem));
                if (guard)
                    done(failure<RecoverResponse>(*problem));
                return;
            }
            // done was moved into this lambda, which is why the lambda is mutable.
            requestCode(request, guard, std::move(done));
        });
}

void AuthProvider::requestCode(const RecoverRequest &request, const QPointer<QObject> &guard,
                               AuthRepository::Done<RecoverResponse> done)
{
    repository()->recover(request, this, [this, guard, done = std::move(done)](const Result<RecoverResponse> &result) {
        if (result.isLeft()) {
            setState(_state.withError(result.left()));
        } else if (!result.right().phone || result.right().phone->isEmpty()) {
            // No phone: no code went out. The screen shows its failure with
            // an empty message.
            setState(_state.withError(QString()));
        } else {
            // The countdown starts only once a phone came back, that is, once a code was sent.
            if (_countdown)
                _countdown->startCountdown();
            // The state carries the answer's message and phone together with SUCCESS.
            AuthState next = _state.withStatus(ResponseStatus::SUCCESS);
            next.message = result.right().message;
            next.phone = result.right().phone;
            setState(next);
            // A resend happens on the code form itself: nothing to push.
            if (_router && _router->currentRouteName() != QLatin1String("recover"))
                _router->pushNamed(QStringLiteral("recover"));
        }
        if (guard)
            done(result);
    });
}

void AuthProvider::login(const LoginRequest &request, QObject *context, AuthRepository::Done<LoginResponse> done)
{
    setState(_state.withStatus(ResponseStatus::LOADING));
    QPointer<QObject> guard(context);
    // The device identifier is read first. If it cannot be read, no request is sent and the
    // failure is queued, so done still arrives after login returns.
    const auto identifierText = DeviceHeaders::deviceIdentifierText();
    if (!identifierText) {
        setState(_state.withError(deviceUnreadable()));
        QMetaObject::invokeMethod(
            this,
            [guard, done = std::move(done)] {
                if (guard)
                    done(failure<LoginResponse>(deviceUnreadable()));
            },
            Qt::QueuedConnection);
        return;
    }
    LoginRequest full = request;
    // The request carries a hash of the device identifier, not the identifier text itself.
    full.deviceID = DeviceHeaders::deviceHash(*identifierText);
    full.platform = QString::fromLatin1(DeviceHeaders::platform);
    full.deviceName = DeviceHeaders::computerName();
    repository()->login(full, this, [this, guard, done = std::move(done)](const Result<LoginResponse> &result) {
        if (result.isLeft()) {
            setState(_state.withError(result.left()));
        } else {
            setState(_state.withStatus(ResponseStatus::SUCCESS));
            // The profile of the user who just signed in.
            if (_signedInUserChanged)
                _signedInUserChanged();
        }
        if (guard)
            done(result);
    });
}

void AuthProvider::refreshToken(QObject *context, AuthRepository::Done<AccessTokens> done)
{
    QPointer<QObject> guard(context);
    // Any request of this notifier that is still loading, not only a refresh, makes a new refresh
    // fail with refreshRunning.
    if (_state.status == ResponseStatus::LOADING) {
        QMetaObject::invokeMethod(
            this,
            [guard, done = std::move(done)] {
                if (guard)
                    done(failure<AccessTokens>(refreshRunning));
            },
            Qt::QueuedConnection);
        return;
    }
    setState(_state.withStatus(ResponseStatus::LOADING));
    // Only read: held for the length of this call.
    std::shared_ptr<AuthRepository> hold = _acquireRepository();
    // A refresh updates only the state and done; unlike login, it fires no signed-in-user
    // callback.
    hold->refreshToken(this, [this, hold, guard, done = std::move(done)](const Result<AccessTokens> &result) {
        if (result.isLeft())
            setState(_state.withError(result.left()));
        else
            setState(_state.withStatus(ResponseStatus::SUCCESS));
        if (guard)
            done(result);
    });
}

void AuthProvider::logout(QObject *context, AuthRepository::Done<bool> done)
{
    setState(_state.withStatus(ResponseStatus::LOADING));
    QPointer<QObject> guard(context);
    repository()->logout(this, [this, guard, done = std::move(done)](const Result<bool> &result) {
        if (result.isLeft()) {
            // The tokens are still there: the user stays signed in and sees why.
            setState(_state.withError(result.left()));
            if (guard)
                done(result);
            return;
        }
        // The order is: the state, then the profile invalidation, then the move to the auth route,
        // and done last.
        setState(_state.withStatus(ResponseStatus::SUCCESS));
        if (_signedInUserChanged)
            _signedInUserChanged();
        if (_router)
            _router->goNamed(QStringLiteral("auth"));
        if (guard)
            done(result);
    });
}

} // namespace exam
