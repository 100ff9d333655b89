/*
 * Builds the user endpoints' GET requests and turns each HTTP answer into decoded models. Every
 * endpoint goes through get, which answers at once with a Cancel error when the client is gone.
 * Otherwise get sends a request that asks for JSON and is tied to the caller's context. The
 * profile is decoded on the reply path. The list endpoints raise the size limit and decode in the
 * background, with a guarded pointer to the context as receiver.
 */
#include "features/user/data/UserApi.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace exam {

void UserApi::get(const QString &path, const QUrlQuery &query, QObject *context,
                  std::function<void(const HttpResult &)> done, HttpLimits limits)
{
    // _client is a QPointer, so it becomes null once the client is destroyed. The caller still
    // gets exactly one answer, synchronously, as a Cancel error.
    if (!_client) {
        done(HttpResult::left(HttpError::of(HttpError::Kind::Cancel)));
        return;
    }
    HttpRequest request;
    request.path = path;
    request.query = query;
    request.limits = limits;
    request.setHeader("Accept", "application/json");
    _client->send(std::move(request), context, std::move(done));
}

void UserApi::getUserProfile(QObject *context, Reply<UserModel> done)
{
    get(u"/users/profile"_s, {}, context, [done = std::move(done)](const HttpResult &result) {
        done(HttpReply::decode<UserModel>(result, &UserModel::fromJson));
    });
}

void UserApi::getUserFaceEmbeddings(qint64 userId, QObject *context, Reply<QList<FaceEmbeddingModel>> done)
{
    get(
        u"/users/%1/face-embeddings"_s.arg(userId), {}, context,
        [receiver = QPointer(context), done = std::move(done)](const HttpResult &result) {
            HttpReply::decodeListInBackground<FaceEmbeddingModel>(result, receiver, &FaceEmbeddingModel::fromJson,
                                                                  done);
        },
        HttpLimits::recordList());
}

void UserApi::getMyFaceEmbeddings(QObject *context, Reply<QList<FaceEmbeddingModel>> done)
{
    get(
        u"/users/my-face-embeddings"_s, {}, context,
        [receiver = QPointer(context), done = std::move(done)](const HttpResult &result) {
            HttpReply::decodeListInBackground<FaceEmbeddingModel>(result, receiver, &FaceEmbeddingModel::fromJson,
                                                                  done);
        },
        HttpLimits::recordList());
}

void UserApi::getGroupUsers(qint64 groupId, const GroupUsersQuery &q, QObject *context, Reply<QList<UserModel>> done)
{
    QUrlQuery query;
    // Adds a parameter only when it is set, so unset fields never appear as empty values. For
    // example, page 2 plus search "ab" with nothing else gives page=2&search=ab.
    const auto add = [&query](const QString &key, const std::optional<QString> &value) {
        if (value)
            query.addQueryItem(key, *value);
    };
    // Numeric parameters are written as decimal text before being added.
    add(u"page"_s, q.page ? std::optional(QString::number(*q.page)) : std::nullopt);
    add(u"limit"_s, q.limit ? std::optional(QString::number(*q.limit)) : std::nullopt);
    add(u"search"_s, q.search);
    add(u"select"_s, q.select);
    add(u"selectId"_s, q.selectId);
    add(u"roles"_s, q.roles);
    get(
        u"/users/%1/group-users"_s.arg(groupId), query, context,
        [receiver = QPointer(context), done = std::move(done)](const HttpResult &result) {
            HttpReply::decodeListInBackground<UserModel>(result, receiver, &UserModel::fromJson, done);
        },
        HttpLimits::recordList());
}

} // namespace exam
