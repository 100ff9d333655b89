#pragma once

#include "core/enums/EnumText.h"
#include "core/enums/ResponseStatus.h"
#include "core/models/FetchItemsEntity.h"
#include "features/user/data/models/FaceEmbeddingModel.h"
#include "features/user/data/models/UserModel.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <optional>

namespace exam {

enum class UserListStatus { NORMAL };

template<>
struct EnumInfo<UserListStatus>
{
    static constexpr std::string_view enumName = "UserListStatus";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 1> names = {"NORMAL"};
};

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

    // Users compare by id here, as records of the same person.
    bool operator==(const UserState &) const = default;
    // Whether every field is equal with users compared field by field, so a
    // changed name or report count of the same person counts as a change.
    bool hasSameFields(const UserState &other) const;
    // "UserState(error: null, profile: null, ...)": every field in order.
    QString toString() const;
};

namespace user_state_detail {

inline bool same(const UserModel &a, const UserModel &b)
{
    return a.hasSameFields(b);
}
template<typename T>
bool same(const T &a, const T &b);
template<typename T>
bool same(const std::optional<T> &a, const std::optional<T> &b);
template<typename T>
bool same(const QList<T> &a, const QList<T> &b);
template<typename T>
bool same(const FetchItemsEntity<T> &a, const FetchItemsEntity<T> &b);

template<typename T>
bool same(const T &a, const T &b)
{
    return a == b;
}
template<typename T>
bool same(const std::optional<T> &a, const std::optional<T> &b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}
template<typename T>
bool same(const QList<T> &a, const QList<T> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const T &x, const T &y) { return same(x, y); });
}
template<typename T>
bool same(const FetchItemsEntity<T> &a, const FetchItemsEntity<T> &b)
{
    return same(a.items, b.items) && a.page == b.page && a.total == b.total && a.batchId == b.batchId;
}

} // namespace user_state_detail

inline bool UserState::hasSameFields(const UserState &other) const
{
    using user_state_detail::same;
    return error == other.error && same(profile, other.profile) && same(users, other.users)
           && same(groupUsers, other.groupUsers) && same(createUser, other.createUser) && same(user, other.user)
           && status == other.status && listStatus == other.listStatus && faceEmbedding == other.faceEmbedding
           && userFaceEmbedding == other.userFaceEmbedding && faceImageFiles == other.faceImageFiles
           && message == other.message && batchId == other.batchId && editMode == other.editMode;
}

} // namespace exam
