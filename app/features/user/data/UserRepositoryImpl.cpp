#include "features/user/data/UserRepositoryImpl.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace exam {

namespace {

template<typename T>
auto toResult(UserRepository::Done<T> done)
{
    return [done = std::move(done)](Either<HttpError, T> answer) {
        if (answer.isLeft())
            done(failure<T>(UserRepositoryImpl::failureText(answer.left())));
        else
            done(success(std::move(answer.right())));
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
    if (error.response) {
        const QJsonDocument body = QJsonDocument::fromJson(error.response->body);
        const QJsonValue message = body.isObject() ? body.object().value(QStringLiteral("message")) : QJsonValue();
        if (message.isString())
            return message.toString();
    }
    return error.text();
}

void UserRepositoryImpl::getUserProfile(QObject *context, Done<UserModel> done)
{
    _api.getUserProfile(context, toResult(std::move(done)));
}

void UserRepositoryImpl::getUserFaceEmbeddings(qint64 userId, QObject *context, Done<QList<FaceEmbeddingModel>> done)
{
    _api.getUserFaceEmbeddings(userId, context, toResult(std::move(done)));
}

void UserRepositoryImpl::getMyFaceEmbeddings(QObject *context, Done<QList<FaceEmbeddingModel>> done)
{
    _api.getMyFaceEmbeddings(context, toResult(std::move(done)));
}

void UserRepositoryImpl::getGroupUsers(qint64 groupId, const QString &select, const QString &selectId, QObject *context,
                                       Done<QList<UserModel>> done)
{
    UserApi::GroupUsersQuery query;
    query.select = select;
    query.selectId = selectId;
    _api.getGroupUsers(groupId, query, context, toResult(std::move(done)));
}

} // namespace exam
