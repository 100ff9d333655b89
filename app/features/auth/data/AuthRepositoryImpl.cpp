/*
 * Implements the sign-in repository. Each network call goes through AuthApi, and a failed call is
 * logged and turned into a failure text. A login or refresh that succeeds stores the token pair in
 * the TokenStore. The store's operations are asynchronous and chained by callbacks. The repository
 * and the caller's context are tracked with QPointer, and each method decides whether a late
 * callback still answers or stays silent. Failure texts come from the translator, except the
 * literals the service defines.
 */
#include "features/auth/data/AuthRepositoryImpl.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"
#include "core/storage/TokenStore.h"
#include "shared/http/HttpClient.h"

using namespace Qt::StringLiterals;

namespace exam {

// Looked up on each call, so the text follows whatever interface language is current at that
// moment.
QString AuthRepositoryImpl::logoutFailed()
{
    return Translator::instance().t(u"errors.logoutFailed"_s);
}

QString AuthRepositoryImpl::missingTokens()
{
    return Translator::instance().t(u"errors.missingTokens"_s);
}

QString AuthRepositoryImpl::signInNotKept()
{
    return Translator::instance().t(u"errors.signInNotKept"_s);
}

QString AuthRepositoryImpl::credentialStoreUnusable()
{
    return Translator::instance().t(u"errors.credentialStoreUnusable"_s);
}

AuthRepositoryImpl::AuthRepositoryImpl(HttpClient *client, TokenStore *tokens, QObject *parent)
    : AuthRepository(parent)
    , _api(client)
    , _tokens(tokens)
{
}

void AuthRepositoryImpl::existUser(const ExistUserRequest &request, QObject *context, Done<AuthExistsModel> done)
{
    _api.authExists(request, context, [done = std::move(done)](Either<HttpError, AuthExistsModel> result) {
        if (result.isLeft()) {
            logger().error(QStringLiteral("Checking the identifier failed"), result.left().text());
            // The HTTP error's own text becomes the failure message.
            done(failure<AuthExistsModel>(result.left().text()));
            return;
        }
        // An identifier the service does not know can go no further: the
        // same failure a sign-in with it gets, rather than nothing at all.
        if (!result.right().exists) {
            logger().warning(QStringLiteral("Checking the identifier failed"), u"the service knows no such user"_s);
            done(failure<AuthExistsModel>(userNotFound));
            return;
        }
        done(success(result.right()));
    });
}

void AuthRepositoryImpl::recover(const RecoverRequest &request, QObject *context, Done<RecoverResponse> done)
{
    _api.recover(request, context, [done = std::move(done)](Either<HttpError, RecoverResponse> result) {
        if (result.isLeft()) {
            logger().error(QStringLiteral("Requesting a one-time code failed"), result.left().text());
            done(failure<RecoverResponse>(result.left().text()));
            return;
        }
        done(success(result.right()));
    });
}

void AuthRepositoryImpl::login(const LoginRequest &request, QObject *context, Done<LoginResponse> done)
{
    // The later steps (logout, saveTokens) need the repository. They are handed the caller's
    // context, so their answers stop once the caller is gone.
    QPointer<AuthRepositoryImpl> self(this);
    QPointer<QObject> guard(context);
    _api.login(request, context, [self, guard, done = std::move(done)](Either<HttpError, LoginResponse> result) {
        if (result.isLeft()) {
            const HttpError &error = result.left();
            logger().error(QStringLiteral("Signing in failed"), error.text());
            // A 404 becomes userNotFound and a 403 becomes wrongCode; any other status keeps the
            // HTTP error's own text.
            if (error.status() == 404)
                done(failure<LoginResponse>(userNotFound));
            else if (error.status() == 403)
                done(failure<LoginResponse>(wrongCode));
            else
                done(failure<LoginResponse>(error.text()));
            return;
        }
        // An answer without both tokens is no sign-in: reporting it as one
        // would send the user on with no token, or with an earlier user's.
        if (!result.right().hasBothTokens()) {
            logger().error(QStringLiteral("Signing in failed"), missingTokens());
            if (!self) {
                done(failure<LoginResponse>(missingTokens()));
                return;
            }
            // The logout's own result is dropped. The caller is told about the missing tokens
            // either way, once both removals have finished.
            self->logout(guard, [done](const Result<bool> &) { done(failure<LoginResponse>(missingTokens())); });
            return;
        }
        if (!self) {
            // The repository is gone, so the tokens cannot be stored; the caller gets the same
            // text an HTTP cancel would give.
            done(failure<LoginResponse>(HttpError::of(HttpError::Kind::Cancel).text()));
            return;
        }
        const LoginResponse response = result.right();
        // Success is reported only after both tokens were written. A failed write turns an
        // accepted sign-in into signInNotKept.
        self->saveTokens(response, guard, [done, response](bool stored) {
            if (!stored) {
                done(failure<LoginResponse>(signInNotKept()));
                return;
            }
            done(success(response));
        });
    });
}

void AuthRepositoryImpl::refreshToken(QObject *context, Done<AccessTokens> done)
{
    if (!_tokens) {
        done(failure<AccessTokens>(noRefreshToken));
        return;
    }
    QPointer<AuthRepositoryImpl> self(this);
    QPointer<QObject> guard(context);
    _tokens->read(TokenStore::refreshTokenKey, [self, guard, done = std::move(done)](std::optional<QString> stored) {
        // The caller is gone, so there is no answer at all, not even the missing-token failure.
        if (!guard)
            return;
        if (!stored || stored->isEmpty()) {
            done(failure<AccessTokens>(noRefreshToken));
            return;
        }
        if (!self) {
            done(failure<AccessTokens>(HttpError::of(HttpError::Kind::Cancel).text()));
            return;
        }
        // The stored refresh token goes to the service, reached through self, which was just
        // checked.
        self->_api.refreshTokens(*stored, guard, [self, guard, done](Either<HttpError, AccessTokens> result) {
            if (result.isLeft()) {
                done(failure<AccessTokens>(result.left().text()));
                return;
            }
            const AccessTokens tokens = result.right();
            // With the repository gone the new tokens cannot be stored, but they are still handed
            // back as a success.
            if (!self) {
                done(success(tokens));
                return;
            }
            // The pair is wrapped as a login answer with no newUser flag so that saveTokens can be
            // reused. The save's outcome is ignored and the new tokens are reported either way.
            self->saveTokens(LoginResponse{tokens, std::nullopt}, guard,
                             [done, tokens](bool) { done(success(tokens)); });
        });
    });
}

void AuthRepositoryImpl::saveTokens(const LoginResponse &response, QObject *context, std::function<void(bool)> done)
{
    QPointer<QObject> guard(context);
    // The answer is queued rather than called at once, so done never runs before saveTokens
    // returns. checkTokenStore and logout queue their answers the same way.
    if (!response.hasBothTokens() || !_tokens) {
        QMetaObject::invokeMethod(
            this,
            [guard, done] {
                if (guard)
                    done(false);
            },
            Qt::QueuedConnection);
        return;
    }
    QPointer<TokenStore> tokens = _tokens;
    // Copied now, because the second write runs later in a callback.
    const QString refresh = *response.accessTokens->refreshToken;
    // The access token is written first, then the refresh token. The second write starts only if
    // the first succeeded, so a failing second write can leave just the access token stored.
    tokens->write(
        TokenStore::accessTokenKey, *response.accessTokens->accessToken,
        [tokens, refresh, guard, done](const std::optional<QString> &error) {
            // The store vanishing between the two writes is treated like a write error.
            if (error || !tokens) {
                qDebug().noquote() << "Failed to save tokens: " + error.value_or(QStringLiteral("token store gone"));
                if (guard)
                    done(false);
                return;
            }
            tokens->write(TokenStore::refreshTokenKey, refresh, [guard, done](const std::optional<QString> &error) {
                if (error)
                    qDebug().noquote() << "Failed to save tokens: " + *error;
                if (guard)
                    done(!error);
            });
        });
}

void AuthRepositoryImpl::checkTokenStore(QObject *context, std::function<void(std::optional<QString>)> done)
{
    QPointer<QObject> guard(context);
    // Both paths end here: a missing store and a failed check both report credentialStoreUnusable,
    // and the detail goes only to the log.
    auto answer = [guard, done = std::move(done)](const std::optional<QString> &error) {
        if (!guard)
            return;
        if (!error) {
            done(std::nullopt);
            return;
        }
        logger().error(u"The credential store cannot keep a sign-in"_s, *error);
        done(credentialStoreUnusable());
    };
    if (!_tokens) {
        QMetaObject::invokeMethod(
            this, [answer] { answer(u"The token store is gone."_s); }, Qt::QueuedConnection);
        return;
    }
    _tokens->checkUsable(answer);
}

void AuthRepositoryImpl::logout(QObject *context, Done<bool> done)
{
    QPointer<QObject> guard(context);
    // A separate guarded copy, so the inner callback can test the store for null without going
    // through this repository.
    QPointer<TokenStore> tokens = _tokens;
    // With no store there is nothing left behind, so the log-out counts as done.
    if (!tokens) {
        QMetaObject::invokeMethod(
            this,
            [guard, done] {
                if (guard)
                    done(success(true));
            },
            Qt::QueuedConnection);
        return;
    }
    // Both removals are tried; a token left behind is reported, never
    // passed off as a completed log-out.
    tokens->remove(TokenStore::accessTokenKey, [tokens, guard, done](const std::optional<QString> &accessError) {
        const auto finish = [guard, done](const std::optional<QString> &error) {
            if (!guard)
                return;
            if (error) {
                logger().error(QStringLiteral("Removing the stored sign-in failed"), *error);
                done(failure<bool>(logoutFailed()));
            } else {
                done(success(true));
            }
        };
        if (!tokens) {
            finish(accessError);
            return;
        }
        tokens->remove(TokenStore::refreshTokenKey, [accessError, finish](const std::optional<QString> &refreshError) {
            // When both removals fail, the access token's error is the one reported; either error
            // makes the log-out a failure.
            finish(accessError ? accessError : refreshError);
        });
    });
}

} // namespace exam
