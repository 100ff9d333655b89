#pragma once

#include "features/user/data/models/FaceEmbeddingModel.h"
#include "features/user/data/models/UserModel.h"
#include "shared/http/HttpClient.h"
#include "shared/http/HttpReply.h"

#include <QPointer>

#include <optional>

namespace exam {

// The four user endpoints. Every answer must be JSON of the expected shape;
// anything else is an error (HttpReply).
class UserApi
{
public:
    template<typename T>
    using Reply = std::function<void(Either<HttpError, T>)>;

    // Optional query parameters of the group-users request; absent ones are
    // left out of the request.
    struct GroupUsersQuery
    {
        std::optional<int> page;
        std::optional<int> limit;
        std::optional<QString> search;
        std::optional<QString> select;
        std::optional<QString> selectId;
        std::optional<QString> roles;
    };

    explicit UserApi(HttpClient *client)
        : _client(client)
    {
    }

    void getUserProfile(QObject *context, Reply<UserModel> done);
    void getUserFaceEmbeddings(qint64 userId, QObject *context, Reply<QList<FaceEmbeddingModel>> done);
    void getMyFaceEmbeddings(QObject *context, Reply<QList<FaceEmbeddingModel>> done);
    void getGroupUsers(qint64 groupId, const GroupUsersQuery &query, QObject *context, Reply<QList<UserModel>> done);

private:
    void get(const QString &path, const QUrlQuery &query, QObject *context,
             std::function<void(const HttpResult &)> done, HttpLimits limits = HttpLimits::ordinary());

    QPointer<HttpClient> _client;
};

} // namespace exam
