#pragma once

#include "core/enums/AuthPageState.h"
#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "features/auth/domain/AuthRepository.h"
#include "features/auth/domain/AuthRequestEntity.h"
#include "features/auth/domain/AuthState.h"

#include <QPointer>

#include <optional>

namespace exam {

class CountdownProvider;
class Router;

// Drives sign-in by one-time code: identifier check, code request with the
// resend countdown, login, the token refresh at launch and log-out.
class AuthProvider : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::AuthState state READ state NOTIFY stateChanged)
public:
    static inline const QString identifierMissing = QStringLiteral("identifier is null");
    static inline const QString codeMissing = QStringLiteral("code is null");
    static inline const QString countdownRunning = QStringLiteral("countDown more than 0");
    static inline const QString refreshRunning = QStringLiteral("loading");
    // In the interface's language.
    static QString deviceUnreadable();

    // `repository` is held from the first operation on; `signedInUserChanged`
    // runs after a login or log-out succeeded.
    AuthProvider(Acquire<AuthRepository> repository, CountdownProvider *countdown, Router *router,
                 std::function<void()> signedInUserChanged, QObject *parent = nullptr);

    const AuthState &state() const { return _state; }

    // The sign-in forms' submit and resend buttons. `done` gets whether a
    // login gave a value, false for a missing identifier, nothing otherwise.
    void call(const AuthRequestEntity &entity, AuthPageState page, bool isRecentCode, QObject *context,
              const std::function<void(std::optional<bool>)> &done);

    void existUser(const ExistUserRequest &request, QObject *context, AuthRepository::Done<AuthExistsModel> done);
    void recover(const RecoverRequest &request, QObject *context, AuthRepository::Done<RecoverResponse> done);
    // Takes the identifier and the code; fills in the device identity.
    void login(const LoginRequest &request, QObject *context, AuthRepository::Done<LoginResponse> done);
    void refreshToken(QObject *context, AuthRepository::Done<AccessTokens> done);
    void logout(QObject *context, AuthRepository::Done<bool> done);

private:
    AuthRepository *repository();
    void requestCode(const RecoverRequest &request, const QPointer<QObject> &guard,
                     AuthRepository::Done<RecoverResponse> done);
    void setState(AuthState next) { replaceState(_state, std::move(next)); }

    Acquire<AuthRepository> _acquireRepository;
    std::shared_ptr<AuthRepository> _repository;
    QPointer<CountdownProvider> _countdown;
    QPointer<Router> _router;
    std::function<void()> _signedInUserChanged;
    AuthState _state;
};

} // namespace exam
