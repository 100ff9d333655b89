#pragma once

#include "core/router/RouteTable.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace exam {

// One page on a navigator's stack, as the router publishes it and QML reads
// it (a `routePage` value). A shell entry holds the pages of its own nested
// navigator; every page keeps its key for as long as it is on a stack, so a
// view tells a kept page from a new one by key.
struct RoutePage
{
    Q_GADGET
    Q_PROPERTY(QString key READ keyText CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    // The screen that shows the page; none for a shell entry, whose frame
    // shows the nested pages.
    Q_PROPERTY(QString screen READ screen CONSTANT)
    Q_PROPERTY(bool shellEntry READ isShell CONSTANT)
    // Enters from the right (and leaves to it) instead of at once.
    Q_PROPERTY(bool slidesIn READ slidesIn CONSTANT)
    // Given to the screen on creation, by property name.
    Q_PROPERTY(QVariantMap arguments READ arguments CONSTANT)
    Q_PROPERTY(QList<exam::RoutePage> nested MEMBER nested CONSTANT)
public:
    quint64 key = 0;
    RouteDef route;
    RouteFrame shell = RouteFrame::None; // AuthShell or HomeShell for a shell entry
    QList<RoutePage> nested;

    bool isShell() const { return shell != RouteFrame::None; }
    const RoutePage &top() const { return isShell() ? nested.last() : *this; }

    // The frame the page is shown in: a shell entry's own, the home frame
    // for "/home" itself; a page inside a shell is shown plain.
    RouteFrame shownFrame() const
    {
        if (isShell())
            return shell;
        return route.frame == RouteFrame::HomeRoot ? RouteFrame::HomeRoot : RouteFrame::None;
    }

    QString keyText() const { return QString::number(key); }
    QString name() const { return route.name; }
    QString path() const { return route.path; }
    QString screen() const { return isShell() ? QString() : route.screen; }
    bool slidesIn() const { return route.transition == RouteTransition::SlideFromRight; }
    QVariantMap arguments() const { return route.arguments; }

    // Whether QML's copy still shows the same thing (a shell's nested pages
    // change while its key stays).
    Q_INVOKABLE bool equals(const exam::RoutePage &other) const { return *this == other; }

    bool operator==(const RoutePage &) const = default;
};

} // namespace exam
