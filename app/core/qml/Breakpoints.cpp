/*
 * Maps a width in logical pixels to a breakpoint name, testing the widest band first.
 */
#include "core/qml/Breakpoints.h"

namespace exam {

QString Breakpoints::name(qreal width)
{
    if (width > 1920)
        return QStringLiteral("4K");
    if (width > tabletEnd)
        return QStringLiteral("DESKTOP");
    // For example, 450 falls through to MOBILE, 300 is still MOBILE, and 299 is SMALL.
    if (width > 450)
        return QStringLiteral("TABLET");
    if (width >= 300)
        return QStringLiteral("MOBILE");
    return QStringLiteral("SMALL");
}

} // namespace exam
