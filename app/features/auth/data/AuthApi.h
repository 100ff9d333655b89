/*
 * Wraps the four sign-in endpoints over an HttpClient. Each public call turns its request into a
 * JSON object and hands it to post, which builds a compact JSON POST. The answer is decoded with
 * the target type's fromJson. The callback receives either the HTTP error or the decoded value,
 * and the context is passed through to the client's send.
 */
#pragma once

#include "features/auth/data/AccessTokens.h"
#include "features/auth/data/AuthExistsModel.h"
#include "features/auth/data/ExistUserRequest.h"
#include "features/auth/data/LoginRequest.h"
#include "features/auth/data/LoginResponse.h"
#include "features/auth/data/RecoverRequest.h"
#include "features/auth/data/RecoverResponse.h"
#include "shared/http/HttpClient.h"
#include "shared/http/HttpReply.h"

#include <QJsonDocument>
#include <QPointer>

namespace exam {

// The four sign-in endpoints. JSON in, JSON out; headers come from the
// client's interceptor.
class AuthApi
{
public:
    template<typename T>
    using Reply = std::function<void(Either<HttpError, T>)>;

    explicit AuthApi(HttpClient *client)
        : _client(client)
    {
    }

    void authExists(const ExistUserRequest &request, QObject *context, Reply<AuthExistsModel> done)
    {
        post<AuthExistsModel>(QStringLiteral("/auth/exists"), request.toJson(), context, std::move(done));
    }
    void recover(const RecoverRequest &request, QObject *context, Reply<RecoverResponse> done)
    {
        post<RecoverResponse>(QStringLiteral("/auth/recover"), request.toJson(), context, std::move(done));
    }
    void login(const LoginRequest &request, QObject *context, Reply<LoginResponse> done)
    {
        post<LoginResponse>(QStringLiteral("/auth/login"), request.toJson(), context, std::move(done));
    }
    // The answer is the token object itself.
    void refreshTokens(const QString &refreshToken, QObject *context, Reply<AccessTokens> done)
    {
        post<AccessTokens>(QStringLiteral("/auth/refreshTokens"), {{QStringLiteral("refreshToken"), refreshToken}},
                           context, std::move(done));
    }

private:
    template<typename T>
    void post(const QString &path, const QJsonObject &body, QObject *context, Reply<T> done)
    {
        // Once the client is gone (the QPointer is null), done is called at once, synchronously,
        // with a Cancel error, so the caller still gets an answer.
        if (!_client) {
            done(Either<HttpError, T>::left(HttpError::of(HttpError::Kind::Cancel)));
            return;
        }
        HttpRequest request;
        request.method = "POST";
        request.path = path;
        request.setHeader("Content-Type", "application/json");
        request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        // done is moved into the reply lambda. Decoding goes through T::fromJson, so every answer
        // type used here needs a static fromJson taking a QJsonObject and returning a Result.
        _client->send(std::move(request), context, [done = std::move(done)](const HttpResult &result) {
            done(HttpReply::decode<T>(result, &T::fromJson));
        });
    }

    QPointer<HttpClient> _client;
};

} // namespace exam
