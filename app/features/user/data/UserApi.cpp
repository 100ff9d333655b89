#include "features/user/data/UserApi.h"

#include "core/models/JsonFields.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

template<typename T>
Either<UserApi::Failure, T> fromRead(Result<T> read)
{
    if (read.isLeft())
        return Either<UserApi::Failure, T>::left(UserApi::Failure{std::nullopt, read.left()});
    return Either<UserApi::Failure, T>::right(std::move(read.right()));
}

template<typename T>
Either<UserApi::Failure, T> passFailure(const Either<UserApi::Failure, QJsonValue> &answer)
{
    return Either<UserApi::Failure, T>::left(answer.left());
}

Result<UserModel> readUser(const QJsonValue &value)
{
    if (!value.isObject())
        return failure<UserModel>(u"Expected a JSON object"_s);
    return UserModel::fromJson(value.toObject());
}

} // namespace

void UserApi::get(const QString &path, const QUrlQuery &query, QObject *context,
                  std::function<void(Either<Failure, QJsonValue>)> done)
{
    using Answer = Either<Failure, QJsonValue>;
    if (!_client) {
        const HttpError cancel = HttpError::of(HttpError::Kind::Cancel);
        done(Answer::left(Failure{cancel, cancel.text()}));
        return;
    }
    HttpRequest request;
    request.path = path;
    request.query = query;
    request.setHeader("Accept", "application/json");
    _client->send(std::move(request), context, [done = std::move(done)](const HttpResult &result) {
        if (result.isLeft()) {
            done(Answer::left(Failure{result.left(), result.left().text()}));
            return;
        }
        // An empty body reads as null, which no caller accepts.
        QJsonParseError error{};
        const QByteArray body = result.right().body;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (body.trimmed().isEmpty() || body.trimmed() == "null") {
            done(Answer::left(Failure{std::nullopt, u"The server sent an empty answer."_s}));
            return;
        }
        if (error.error != QJsonParseError::NoError) {
            done(Answer::left(Failure{std::nullopt, u"The server's answer could not be read."_s}));
            return;
        }
        done(Answer::right(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object())));
    });
}

void UserApi::getUserProfile(QObject *context, Reply<UserModel> done)
{
    get(u"/users/profile"_s, {}, context, [done = std::move(done)](Either<Failure, QJsonValue> answer) {
        done(answer.isLeft() ? passFailure<UserModel>(answer) : fromRead(readUser(answer.right())));
    });
}

void UserApi::getUserFaceEmbeddings(qint64 userId, QObject *context, Reply<QList<FaceEmbeddingModel>> done)
{
    get(u"/users/%1/face-embeddings"_s.arg(userId), {}, context,
        [done = std::move(done)](Either<Failure, QJsonValue> answer) {
            done(answer.isLeft() ? passFailure<QList<FaceEmbeddingModel>>(answer)
                                 : fromRead(readObjectList<FaceEmbeddingModel>(answer.right(),
                                                                               &FaceEmbeddingModel::fromJson)));
        });
}

void UserApi::getMyFaceEmbeddings(QObject *context, Reply<QList<FaceEmbeddingModel>> done)
{
    get(u"/users/my-face-embeddings"_s, {}, context, [done = std::move(done)](Either<Failure, QJsonValue> answer) {
        done(answer.isLeft() ? passFailure<QList<FaceEmbeddingModel>>(answer)
                             : fromRead(readObjectList<FaceEmbeddingModel>(answer.right(),
                                                                           &FaceEmbeddingModel::fromJson)));
    });
}

void UserApi::getGroupUsers(qint64 groupId, const GroupUsersQuery &q, QObject *context,
                            Reply<QList<UserModel>> done)
{
    QUrlQuery query;
    const auto add = [&query](const QString &key, const std::optional<QString> &value) {
        if (value)
            query.addQueryItem(key, *value);
    };
    add(u"page"_s, q.page ? std::optional(QString::number(*q.page)) : std::nullopt);
    add(u"limit"_s, q.limit ? std::optional(QString::number(*q.limit)) : std::nullopt);
    add(u"search"_s, q.search);
    add(u"select"_s, q.select);
    add(u"selectId"_s, q.selectId);
    add(u"roles"_s, q.roles);
    get(u"/users/%1/group-users"_s.arg(groupId), query, context,
        [done = std::move(done)](Either<Failure, QJsonValue> answer) {
            done(answer.isLeft() ? passFailure<QList<UserModel>>(answer)
                                 : fromRead(readObjectList<UserModel>(answer.right(), &UserModel::fromJson)));
        });
}

} // namespace exam
