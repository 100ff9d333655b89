/*
 * Renders a `UserState` as one line of text, each field as "name: value" in declaration order.
 * Absent optionals print as null and lists print in brackets. The anonymous-namespace helpers turn
 * records, lists and optional lists into text, and `toString` joins them.
 */
#include "features/user/domain/UserState.h"

#include "core/models/JsonOut.h"

#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString recordOrNull(const std::optional<UserModel> &user)
{
    return user ? user->toString() : u"null"_s;
}

template<typename T>
QString listText(const QList<T> &items, const std::function<QString(const T &)> &describe)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const T &item : items)
        texts.append(describe(item));
    // An empty list gives "[]".
    return u'[' + texts.join(u", "_s) + u']';
}

QString userText(const UserModel &user)
{
    return user.toString();
}

QString templateText(const FaceEmbeddingModel &faceTemplate)
{
    return faceTemplate.toString();
}

// A picture as the list of its bytes.
QString bytesText(const QByteArray &bytes)
{
    QStringList numbers;
    numbers.reserve(bytes.size());
    for (const char byte : bytes)
        numbers.append(QString::number(quint8(byte)));
    return u'[' + numbers.join(u", "_s) + u']';
}

template<typename T>
QString listOrNull(const std::optional<QList<T>> &items, const std::function<QString(const T &)> &describe)
{
    return items ? listText(*items, describe) : u"null"_s;
}

} // namespace

QString UserState::toString() const
{
    // Each page delegates to `FetchItemsEntity`'s own `toString`, given the type name and
    // `userText` for its items.
    const auto page = [](const FetchItemsEntity<UserModel> &entity) {
        return entity.toString(u"UserModel"_s, userText);
    };
    const QStringList fields{
        u"error: "_s + jsonout::textOrNull(error),
        u"profile: "_s + recordOrNull(profile),
        u"users: "_s + listText<FetchItemsEntity<UserModel>>(users, page),
        u"groupUsers: "_s + listText<UserModel>(groupUsers, userText),
        u"createUser: "_s + recordOrNull(createUser),
        u"user: "_s + recordOrNull(user),
        u"status: "_s + enumText(status),
        u"listStatus: "_s + enumText(listStatus),
        u"faceEmbedding: "_s + listOrNull<FaceEmbeddingModel>(faceEmbedding, templateText),
        u"userFaceEmbedding: "_s + listOrNull<FaceEmbeddingModel>(userFaceEmbedding, templateText),
        u"faceImageFiles: "_s + listOrNull<QByteArray>(faceImageFiles, bytesText),
        u"message: "_s + jsonout::textOrNull(message),
        u"batchId: "_s + jsonout::textOrNull(batchId),
        u"editMode: "_s + (editMode ? (*editMode ? u"true"_s : u"false"_s) : u"null"_s),
    };
    return u"UserState("_s + fields.join(u", "_s) + u')';
}

} // namespace exam
