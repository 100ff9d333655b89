#pragma once

#include "features/user/data/UserApi.h"
#include "features/user/domain/UserRepository.h"

namespace exam {

class UserRepositoryImpl : public UserRepository
{
    Q_OBJECT
public:
    explicit UserRepositoryImpl(HttpClient *client, QObject *parent = nullptr);

    void getUserProfile(QObject *context, Done<UserModel> done) override;
    void getUserFaceEmbeddings(qint64 userId, QObject *context, Done<QList<FaceEmbeddingModel>> done) override;
    void getMyFaceEmbeddings(QObject *context, Done<QList<FaceEmbeddingModel>> done) override;
    void getGroupUsers(qint64 groupId, const QString &select, const QString &selectId, QObject *context,
                       Done<QList<UserModel>> done) override;

    // The failure text of a failed call: the server's "message" when its
    // answer is an object with a text there, else the error's own text.
    static QString failureText(const HttpError &error);

private:
    UserApi _api;
};

} // namespace exam
