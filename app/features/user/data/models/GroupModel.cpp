#include "features/user/data/models/GroupModel.h"

#include "core/models/JsonFields.h"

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
    if (!f.ok())
        return failure<GroupModel>(f.error());
    return success(std::move(group));
}

QJsonObject GroupModel::toJson() const
{
    QJsonObject json;
    if (title)
        json.insert(u"title"_s, *title);
    if (description)
        json.insert(u"description"_s, *description);
    if (level)
        json.insert(u"level"_s, *level);
    if (capacity)
        json.insert(u"capacity"_s, *capacity);
    if (groupLevel)
        json.insert(u"groupLevel"_s, enumWire(*groupLevel));
    return json;
}

QString GroupModel::toString() const
{
    return u"GroupModel(id: %1, title: %2, description: %3, level: %4, capacity: %5, groupLevel: %6)"_s.arg(
        json::numberOrNull(id), json::textOrNull(title), json::textOrNull(description), json::numberOrNull(level),
        json::numberOrNull(capacity), groupLevel ? enumText(*groupLevel) : u"null"_s);
}

size_t qHash(const GroupModel &g, size_t seed)
{
    return qHashMulti(seed, g.id.value_or(-1), g.title.value_or(QString()), g.description.value_or(QString()),
                      g.level.value_or(-1), g.capacity.value_or(-1), g.groupLevel ? int(*g.groupLevel) : -1);
}

} // namespace exam
