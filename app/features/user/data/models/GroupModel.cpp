/*
 * Converts exam groups between JSON and GroupModel, prints them and hashes them. fromJson reads
 * each field through JsonFields and parses groupLevel as a GroupLevelEnum. toJson writes only
 * present fields and leaves out the id.
 */
#include "features/user/data/models/GroupModel.h"

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace exam {

Result<GroupModel> GroupModel::fromJson(const QJsonObject &json)
{
    JsonFields f(json, u"GroupModel"_s);
    GroupModel group;
    group.id = f.integer(u"id"_s);
    group.title = f.text(u"title"_s);
    group.description = f.text(u"description"_s);
    group.level = f.integer(u"level"_s);
    group.capacity = f.integer(u"capacity"_s);
    group.groupLevel = f.enumeration<GroupLevelEnum>(u"groupLevel"_s);
    return f.result(std::move(group));
}

json::OrderedJson GroupModel::toJson() const
{
    // The id is read by fromJson but not written here, so a JSON round trip loses it.
    return jsonout::presentOnly(json::OrderedJson::object({
        {u"title"_s, jsonout::value(title)},
        {u"description"_s, jsonout::value(description)},
        {u"level"_s, jsonout::value(level)},
        {u"capacity"_s, jsonout::value(capacity)},
        {u"groupLevel"_s, jsonout::value(groupLevel)},
    }));
}

QString GroupModel::toString() const
{
    return u"GroupModel(id: %1, title: %2, description: %3, level: %4, capacity: %5, groupLevel: %6)"_s.arg(
        jsonout::numberOrNull(id), jsonout::textOrNull(title), jsonout::textOrNull(description),
        jsonout::numberOrNull(level), jsonout::numberOrNull(capacity), groupLevel ? enumText(*groupLevel) : u"null"_s);
}

size_t qHash(const GroupModel &g, size_t seed)
{
    // Absent numbers and an absent groupLevel hash as -1, so an absent value collides with a real
    // -1. Equality is not affected, since it compares the optionals themselves.
    return qHashMulti(seed, g.id.value_or(-1), g.title.value_or(QString()), g.description.value_or(QString()),
                      g.level.value_or(-1), g.capacity.value_or(-1), g.groupLevel ? int(*g.groupLevel) : -1);
}

} // namespace exam
