#pragma once

// Header only: for benchmarks that draw the client's scene (they link Qt Quick).

#include <QQuickItem>
#include <QString>

namespace exam::bench {

// The first shown item below `item` (itself included) with the object name.
inline QQuickItem *visibleNamed(QQuickItem *item, const QString &name)
{
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleNamed(child, name))
            return found;
    return nullptr;
}

} // namespace exam::bench
