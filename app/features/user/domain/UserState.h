#pragma once

#include "core/enums/ResponseStatus.h"
#include "core/models/FetchItemsEntity.h"
#include "features/user/data/models/FaceEmbeddingModel.h"
#include "features/user/data/models/UserModel.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace exam {

enum class UserListStatus { NORMAL };

// What the client knows about users besides the signed-in one: the examinee
// a proctor selected with their face templates, the users of the selected
// exam's group, and the signed-in user's own templates with their cropped
// face images. Replaced whole on every change.
struct UserState
{
    std::optional<QString> error;
    std::optional<UserModel> profile;
    QList<FetchItemsEntity<UserModel>> users;
    QList<UserModel> groupUsers;
    std::optional<UserModel> createUser;
    std::optional<UserModel> user;
    ResponseStatus status = ResponseStatus::INIT;
    UserListStatus listStatus = UserListStatus::NORMAL;
    std::optional<QList<FaceEmbeddingModel>> faceEmbedding;
    std::optional<QList<FaceEmbeddingModel>> userFaceEmbedding;
    std::optional<QList<QByteArray>> faceImageFiles;
    std::optional<QString> message;
    std::optional<QString> batchId;
    std::optional<bool> editMode;

    bool operator==(const UserState &) const = default;
};

} // namespace exam
