/*
 * Declares the repository that joins the sign-in API to the token store. Its static texts are the
 * failure messages handed to callbacks. It owns an AuthApi by value and reaches the token store
 * through a guarded pointer.
 */
#pragma once

#include "features/auth/data/AuthApi.h"
#include "features/auth/domain/AuthRepository.h"

#include <QPointer>

namespace exam {

class TokenStore;

class AuthRepositoryImpl : public AuthRepository
{
    Q_OBJECT
public:
    // The sign-in failures the service's contract gives literally.
    static inline const QString userNotFound = QStringLiteral("user not found");
    // Reported by login when the service answers 403.
    static inline const QString wrongCode = QStringLiteral("رمز اشتباه است");
    static inline const QString noRefreshToken = QStringLiteral("No refresh token found");
    // The client's own failure texts, in the interface's language.
    static QString logoutFailed();
    static QString missingTokens();
    static QString signInNotKept();
    static QString credentialStoreUnusable();

    AuthRepositoryImpl(HttpClient *client, TokenStore *tokens, QObject *parent = nullptr);

    void existUser(const ExistUserRequest &request, QObject *context, Done<AuthExistsModel> done) override;
    void recover(const RecoverRequest &request, QObject *context, Done<RecoverResponse> done) override;
    void login(const LoginRequest &request, QObject *context, Done<LoginResponse> done) override;
    void refreshToken(QObject *context, Done<AccessTokens> done) override;
    void saveTokens(const LoginResponse &response, QObject *context, std::function<void(bool)> done) override;
    void logout(QObject *context, Done<bool> done) override;
    void checkTokenStore(QObject *context, std::function<void(std::optional<QString> problem)> done) override;

private:
    AuthApi _api;
    // Not owned. Each method that uses the store first checks it for null and then answers with a
    // failure or a queued result.
    QPointer<TokenStore> _tokens;
};

} // namespace exam
