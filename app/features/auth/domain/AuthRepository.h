#pragma once

#include "core/either/Either.h"
#include "features/auth/data/AccessTokens.h"
#include "features/auth/data/AuthExistsModel.h"
#include "features/auth/data/ExistUserRequest.h"
#include "features/auth/data/LoginRequest.h"
#include "features/auth/data/LoginResponse.h"
#include "features/auth/data/RecoverRequest.h"
#include "features/auth/data/RecoverResponse.h"

#include <QObject>

#include <functional>

namespace exam {

// Sign-in calls as either-values, and the only writer of the token pair.
// Every operation completes on the UI event loop unless `context` is gone.
class AuthRepository : public QObject
{
    Q_OBJECT
public:
    template<typename T>
    using Done = std::function<void(Result<T>)>;
    using QObject::QObject;

    virtual void existUser(const ExistUserRequest &request, QObject *context, Done<AuthExistsModel> done) = 0;
    virtual void recover(const RecoverRequest &request, QObject *context, Done<RecoverResponse> done) = 0;
    // Stores the tokens of the answer when it carries both.
    virtual void login(const LoginRequest &request, QObject *context, Done<LoginResponse> done) = 0;
    virtual void refreshToken(QObject *context, Done<AccessTokens> done) = 0;
    // Whether both tokens were stored.
    virtual void saveTokens(const LoginResponse &response, QObject *context, std::function<void(bool)> done) = 0;
    virtual void logout(QObject *context, Done<bool> done) = 0;
    // Whether the token store can keep a sign-in: nothing when it can, else
    // the text to show. Asked before a one-time code is requested.
    virtual void checkTokenStore(QObject *context, std::function<void(std::optional<QString> problem)> done) = 0;
};

} // namespace exam
