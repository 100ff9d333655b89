#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace exam {

// The frame a page is shown in.
enum class RouteFrame {
    None,      // a page of its own
    AuthShell, // inside the sign-in frame
    HomeRoot,  // "/home" itself: the desktop home frame around the home page when wide
    HomeShell, // inside the home frame (wide) or the narrow exam shell
};

enum class RouteTransition {
    Default,
    SlideFromRight, // in from one full width to the right, 300 ms in, 250 ms out
};

struct RouteDef
{
    QString path;   // the full location, e.g. "/home/examDetailRoute"
    QString name;   // empty for routes that are reached by location only
    QString screen; // the QML type that shows the route, as its feature registered it
    RouteFrame frame = RouteFrame::None;
    RouteTransition transition = RouteTransition::Default;
    QVariantMap arguments; // given to the screen on creation

    bool operator==(const RouteDef &) const = default;
};

// Every route of the client, under its fixed location and name.
class RouteTable
{
public:
    static const RouteTable &instance();

    const QList<RouteDef> &routes() const { return _routes; }
    std::optional<RouteDef> byName(const QString &name) const;
    std::optional<RouteDef> byLocation(const QString &location) const;

    // Shown for a location that matches no route.
    static RouteDef errorPage(const QString &location);
    // "/home" and everything nested under it need a stored access token.
    static bool isGuarded(const RouteDef &route);

    static constexpr int wideBreakpoint = 700;

private:
    RouteTable();
    static RouteDef withScreen(RouteDef route);
    QList<RouteDef> _routes;
};

} // namespace exam
