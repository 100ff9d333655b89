#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace exam {

// One entry of the home frame's navigation rail.
struct MenuModel
{
    int level = 1;
    std::optional<QString> id;
    QString title;
    QString route; // a route name
    QString icon;  // the name of its icon in the icon font
    std::optional<QString> iconTab;
    std::optional<QList<MenuModel>> subMenu;

    QJsonObject toJson() const
    {
        QJsonObject json{{QStringLiteral("level"), level},
                         {QStringLiteral("id"), id ? QJsonValue(*id) : QJsonValue()},
                         {QStringLiteral("title"), title},
                         {QStringLiteral("route"), route}};
        QJsonArray sub;
        if (subMenu)
            for (const MenuModel &entry : *subMenu)
                sub.append(entry.toJson());
        json.insert(QStringLiteral("subMenu"), subMenu ? QJsonValue(sub) : QJsonValue());
        return json;
    }

    bool operator==(const MenuModel &) const = default;
};

} // namespace exam
