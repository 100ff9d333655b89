/*
 * Implements the user repository over UserApi. Each method forwards to the matching endpoint and
 * wraps the caller's callback with toResult. toResult turns the HTTP error or value into the
 * repository's Result and logs failures under the operation's name. failureText prefers a text
 * "message" from the server's JSON body, so the caller sees the server's own reason where one was
 * sent.
 */
#include "features/user/data/UserRepositoryImpl.h"

#include "core/logging/Logger.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace exam {

namespace {

// Folds the client's answer into a failure text or the value, and logs a
// failure under `logAs`, the operation's name. The failure text is the
// server's message or the client's own text: neither carries the token.
template<typename T>
auto toResult(const QString &logAs, UserRepository::Done<T> done)
{
    return [logAs, done = std::move(done)](Either<HttpError, T> answer) {
        if (answer.isLeft()) {
            // The text is worked out once and used both for the log line and for the caller's
            // failure.
            const QString text = UserRepositoryImpl::failureText(answer.left());
            logger().error(logAs, text);
            done(failure<T>(text));
        } else {
            done(success(std::move(answer.right())));
        }
    };
}

} // namespace

UserRepositoryImpl::UserRepositoryImpl(HttpClient *client, QObject *parent)
    : UserRepository(parent)
    , _api(client)
{
}

QString UserRepositoryImpl::failureText(const HttpError &error)
{
    // Only errors that carry a response have a body to read. Errors without one fall straight back
    // to their own text.
    if (error.response) {
        const QJsonDocument body = QJsonDocument::fromJson(error.response->body);
        // A body that is not JSON, not an object, or lacks a string "message" leads to
        // error.text(). For example, {"message": 5} and a bare array both fall through.
        const QJsonValue message = body.isObject() ? body.object().value(QStringLiteral("message")) : QJsonValue();
        if (message.isString())
            return message.toString();
    }
    return error.text();
}

void UserRepositoryImpl::getUserProfile(QObject *context, Done<UserModel> done)
{
    _api.getUserProfile(context, toResult(QStringLiteral("Loading the profile failed"), std::move(done)));
}

void UserRepositoryImpl::getUserFaceEmbeddings(qint64 userId, QObject *context, Done<QList<FaceEmbeddingModel>> done)
{
    _api.getUserFaceEmbeddings(userId, context,
                               toResult(QStringLiteral("Loading a user's face templates failed"), std::move(done)));
}

void UserRepositoryImpl::getMyFaceEmbeddings(QObject *context, Done<QList<FaceEmbeddingModel>> done)
{
    _api.getMyFaceEmbeddings(context,
                             toResult(QStringLiteral("Loading the own face templates failed"), std::move(done)));
}

void UserRepositoryImpl::getGroupUsers(qint64 groupId, const QString &select, const QString &selectId, QObject *context,
                                       Done<QList<UserModel>> done)
{
    UserApi::GroupUsersQuery query;
    // Only select and selectId are set. Page, limit, search and roles stay absent and so are left
    // out of the request's query.
    query.select = select;
    query.selectId = selectId;
    _api.getGroupUsers(groupId, query, context,
                       toResult(QStringLiteral("Loading the group's users failed"), std::move(done)));
}

} // namespace exam
