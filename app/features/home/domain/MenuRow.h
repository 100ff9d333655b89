#pragma once

#include <QMetaType>
#include <QString>

namespace exam {

// One destination of the rail as the rail shows it; keyed by its route.
struct MenuRow
{
    Q_GADGET
    Q_PROPERTY(QString route MEMBER route CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    // The icon's name in the icon font. Not "icon": the controls that show
    // a row have an icon of their own.
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT)
public:
    QString route; // a route name
    QString title;
    QString glyph;

    bool operator==(const MenuRow &) const = default;
};

} // namespace exam
