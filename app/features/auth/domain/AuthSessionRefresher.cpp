/*
 * Turns the sign-in notifier's token refresh into the session refresher's yes-or-no answer.
 */
#include "features/auth/domain/AuthSessionRefresher.h"

#include "features/auth/domain/AuthProvider.h"

namespace exam {

AuthSessionRefresher::AuthSessionRefresher(AuthProvider *auth, QObject *parent)
    : SessionRefresher(parent)
    , _auth(auth)
{
}

void AuthSessionRefresher::refresh(QObject *context, std::function<void(bool)> done)
{
    // A destroyed notifier answers false at once, with no request sent.
    if (!_auth) {
        done(false);
        return;
    }
    _auth->refreshToken(context, [done](const Result<AccessTokens> &result) { done(result.isRight()); });
}

} // namespace exam
