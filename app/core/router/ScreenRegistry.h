#pragma once

#include "core/router/RoutePage.h"
#include "core/router/RouteTable.h"

#include <QHash>
#include <QObject>
#include <QUrl>

namespace exam {

// Which screen shows each route and each frame. The route table in core
// knows locations, names and frames; every feature names the screens of its
// own routes and frames here when it registers, by QML type name.
class ScreenRegistry : public QObject
{
    Q_OBJECT
public:
    enum class Width { Wide, Narrow };

    static ScreenRegistry &instance();

    void setRouteScreen(const QString &location, const QString &screen);
    // Shown for a location that matches no route.
    void setErrorScreen(const QString &screen);
    // The screen around a frame's pages at one width; none shows the pages
    // without a frame.
    void setFrame(RouteFrame frame, Width width, const QString &screen);

    QString routeScreen(const QString &location) const;
    QString errorScreen() const { return _errorScreen; }
    QString frameScreen(RouteFrame frame, bool wide) const;

    // The screen around a page at one width; none when the page is shown
    // without a frame.
    Q_INVOKABLE QString frameScreenFor(const exam::RoutePage &page, bool wide) const;
    // The QML file of a screen type, found among every module's files.
    Q_INVOKABLE QUrl urlFor(const QString &typeName) const;

private:
    explicit ScreenRegistry(QObject *parent = nullptr);
    void indexFiles() const;

    QHash<QString, QString> _routeScreens;
    QHash<QPair<int, int>, QString> _frames;
    QString _errorScreen;
    mutable QHash<QString, QUrl> _files;
};

} // namespace exam
