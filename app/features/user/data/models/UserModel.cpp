/*
 * Converts users between JSON and UserModel and defines how users compare. fromJson reads the flat
 * fields plus a nested father, decoded by the same function and held as a shared const pointer.
 * Equality and hashing go by id alone. hasSameFields compares every field, recursing into the
 * father. toJson writes every field without filtering out absent ones.
 */
#include "features/user/data/models/UserModel.h"

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QHashFunctions>

#include <tuple>

using namespace Qt::StringLiterals;

namespace exam {

Result<UserModel> UserModel::fromJson(const QJsonObject &json)
{
    JsonFields f(json, u"UserModel"_s);
    UserModel user;
    user.id = f.integer(u"id"_s);
    user.identifier = f.text(u"identifier"_s);
    user.firstName = f.text(u"firstName"_s);
    user.lastName = f.text(u"lastName"_s);
    user.phone = f.text(u"phone"_s);
    user.parentPhone = f.text(u"parentPhone"_s);
    user.profileImage = f.text(u"profileImage"_s);
    user.description = f.text(u"description"_s);
    // When the father record yields nothing, father stays null. Nesting depth follows the JSON,
    // since each father is decoded by this same function.
    if (auto father = f.record<UserModel>(u"father"_s, &UserModel::fromJson))
        user.father = std::make_shared<const UserModel>(std::move(*father));
    user.grade = f.text(u"grade"_s);
    user.email = f.text(u"email"_s);
    user.field = f.text(u"field"_s);
    user.role = f.enumeration<UserRole>(u"role"_s);
    user.status = f.text(u"status"_s);
    user.reportsCount = f.integer(u"reportsCount"_s);
    return f.result(std::move(user));
}

json::OrderedJson UserModel::toJson() const
{
    // Unlike the group and face-template models, this output is not passed through presentOnly.
    // Every key is written, absent fields included, as whatever jsonout::value gives for them.
    return json::OrderedJson::object({
        {u"id"_s, jsonout::value(id)},
        {u"identifier"_s, jsonout::value(identifier)},
        {u"firstName"_s, jsonout::value(firstName)},
        {u"lastName"_s, jsonout::value(lastName)},
        {u"phone"_s, jsonout::value(phone)},
        {u"parentPhone"_s, jsonout::value(parentPhone)},
        {u"profileImage"_s, jsonout::value(profileImage)},
        {u"description"_s, jsonout::value(description)},
        {u"father"_s, jsonout::value(father)},
        {u"grade"_s, jsonout::value(grade)},
        {u"email"_s, jsonout::value(email)},
        {u"field"_s, jsonout::value(field)},
        {u"role"_s, jsonout::value(role)},
        {u"status"_s, jsonout::value(status)},
        {u"reportsCount"_s, jsonout::value(reportsCount)},
    });
}

QString UserModel::toString() const
{
    const auto t = jsonout::textOrNull;
    // The first arg call fills %1 to %9, ending with the father's text. The second fills %10 to
    // %15, the lowest markers still left.
    return u"UserModel(id: %1, identifier: %2, firstName: %3, lastName: %4, phone: %5, parentPhone: %6, "
           u"profileImage: %7, description: %8, father: %9, grade: %10, email: %11, field: %12, role: %13, "
           u"status: %14, reportsCount: %15)"_s
               .arg(jsonout::numberOrNull(id), t(identifier), t(firstName), t(lastName), t(phone), t(parentPhone),
                    t(profileImage), t(description), father ? father->toString() : u"null"_s)
               .arg(t(grade), t(email), t(field), role ? enumText(*role) : u"null"_s, t(status),
                    jsonout::numberOrNull(reportsCount));
}

QString UserModel::fullName() const
{
    // Unlike UserHelper::getFullName, there is no trailing blank here. With both names absent the
    // result is a single blank.
    return firstName.value_or(QString()) + u' ' + lastName.value_or(QString());
}

bool UserModel::operator==(const UserModel &other) const
{
    // Only identity or matching ids count, and all other fields are ignored. For example, {id 5,
    // name A} equals {id 5, name B}, yet a copy of a user without an id is not equal to the
    // original.
    return this == &other || (id && other.id && *id == *other.id);
}

bool UserModel::hasSameFields(const UserModel &other) const
{
    // Fathers match when they are the same pointer (both null included) or when their fields match
    // recursively.
    const bool sameFather = father == other.father || (father && other.father && father->hasSameFields(*other.father));
    const auto fields = [](const UserModel &u) {
        // std::tie builds tuples of references, so the comparison is element-wise. Father is left
        // out here because it is compared above.
        return std::tie(u.id, u.identifier, u.firstName, u.lastName, u.phone, u.parentPhone, u.profileImage,
                        u.description, u.grade, u.email, u.field, u.role, u.status, u.reportsCount);
    };
    return sameFather && fields(*this) == fields(other);
}

QString UserModel::qmlRole() const
{
    // Empty text when no role is set; otherwise the role's wire form from enumWire.
    return role ? enumWire(*role) : QString();
}

size_t qHash(const UserModel &user, size_t seed)
{
    // Hashes only the id, in line with operator==. Every user without an id hashes like id 0.
    return ::qHash(user.id.value_or(0), seed);
}

} // namespace exam
