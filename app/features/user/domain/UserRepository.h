#pragma once

#include "core/either/Either.h"
#include "features/user/data/models/FaceEmbeddingModel.h"
#include "features/user/data/models/UserModel.h"

#include <QObject>

#include <functional>

namespace exam {

// The user endpoints as either-values: the server's "message" when its error
// answer carries one, otherwise the error's own text. Each operation
// completes on the UI event loop unless `context` is gone first.
class UserRepository : public QObject
{
    Q_OBJECT
public:
    template<typename T>
    using Done = std::function<void(Result<T>)>;
    using QObject::QObject;

    virtual void getUserProfile(QObject *context, Done<UserModel> done) = 0;
    virtual void getUserFaceEmbeddings(qint64 userId, QObject *context, Done<QList<FaceEmbeddingModel>> done) = 0;
    virtual void getMyFaceEmbeddings(QObject *context, Done<QList<FaceEmbeddingModel>> done) = 0;
    virtual void getGroupUsers(qint64 groupId, const QString &select, const QString &selectId, QObject *context,
                               Done<QList<UserModel>> done) = 0;
};

} // namespace exam
