/*
 * A UserRepository whose getUserProfile only stores its callback until release answers it; the
 * other three calls never answer.
 */
#pragma once

#include "features/user/domain/UserRepository.h"

#include <optional>
#include <utility>

// The user endpoints, with the profile answered only when the test releases it.
class HeldProfileRepository : public exam::UserRepository
{
public:
    void getUserProfile(QObject *, Done<exam::UserModel> done) override { _pending = std::move(done); }
    void getUserFaceEmbeddings(qint64, QObject *, Done<QList<exam::FaceEmbeddingModel>>) override {}
    void getMyFaceEmbeddings(QObject *, Done<QList<exam::FaceEmbeddingModel>>) override {}
    void getGroupUsers(qint64, const QString &, const QString &, QObject *, Done<QList<exam::UserModel>>) override {}

    // Answers the stored callback once with a user of the given id. std::exchange empties the
    // callback first, so a later release without a new request does nothing.
    void release(std::optional<qint64> id)
    {
        exam::UserModel user;
        user.id = id;
        if (_pending)
            std::exchange(_pending, {})(exam::success(user));
    }

private:
    Done<exam::UserModel> _pending;
};
