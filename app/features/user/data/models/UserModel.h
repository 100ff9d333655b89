#pragma once

#include "core/either/Either.h"
#include "features/user/data/models/UserRole.h"
#include "json/OrderedJson.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace exam {

// A person as the server delivers them: the signed-in user, a group's
// examinees, an exam's author. Every field may be absent.
//
// Two records are the same user when both carry an id and the ids match;
// records without an id are equal only to themselves.
class UserModel
{
    Q_GADGET
    Q_PROPERTY(QVariant id READ qmlId CONSTANT)
    Q_PROPERTY(QString firstName READ qmlFirstName CONSTANT)
    Q_PROPERTY(QString lastName READ qmlLastName CONSTANT)
    Q_PROPERTY(QString fullName READ fullName CONSTANT)
    Q_PROPERTY(QString email READ qmlEmail CONSTANT)
    Q_PROPERTY(QString profileImage READ qmlProfileImage CONSTANT)
    Q_PROPERTY(QString role READ qmlRole CONSTANT)
    Q_PROPERTY(bool hasEmail READ hasEmail CONSTANT)
public:
    std::optional<qint64> id;
    std::optional<QString> identifier;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> phone;
    std::optional<QString> parentPhone;
    std::optional<QString> profileImage;
    std::optional<QString> description;
    std::shared_ptr<const UserModel> father; // shared: records are immutable
    std::optional<QString> grade;
    std::optional<QString> email;
    std::optional<QString> field;
    std::optional<UserRole> role;
    std::optional<QString> status;
    std::optional<qint64> reportsCount;

    static Result<UserModel> fromJson(const QJsonObject &json);
    // All fifteen keys in field order, absent values as null.
    json::OrderedJson toJson() const;
    QString toString() const;

    // First name, a blank, last name; absent parts are empty.
    QString fullName() const;

    bool operator==(const UserModel &other) const;
    // Whether every field, the father's included, is equal: what a screen
    // showing the record needs to know, where == only compares ids.
    bool hasSameFields(const UserModel &other) const;

private:
    QVariant qmlId() const { return id ? QVariant(*id) : QVariant(); }
    QString qmlFirstName() const { return firstName.value_or(QString()); }
    QString qmlLastName() const { return lastName.value_or(QString()); }
    QString qmlEmail() const { return email.value_or(QString()); }
    bool hasEmail() const { return email.has_value(); }
    QString qmlProfileImage() const { return profileImage.value_or(QString()); }
    QString qmlRole() const;
};

size_t qHash(const UserModel &user, size_t seed = 0);

} // namespace exam

Q_DECLARE_METATYPE(exam::UserModel)
