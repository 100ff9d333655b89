#pragma once

#include <QObject>
#include <QQmlEngine>

namespace exam {

// The width breakpoints. A window is wide when it is strictly wider than the
// end of "TABLET" (700 logical pixels); 700 exactly is narrow.
class Breakpoints : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static constexpr int tabletEnd = 700;

    Q_INVOKABLE static bool isWide(qreal width) { return width > tabletEnd; }
    // "SMALL", "MOBILE", "TABLET", "DESKTOP" or "4K".
    Q_INVOKABLE static QString name(qreal width);
};

} // namespace exam
