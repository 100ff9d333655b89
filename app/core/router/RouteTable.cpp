/*
 * Builds the fixed route list once and resolves routes by name or by location, filling in each
 * match's screen from the screen registry at lookup time rather than in the table. Home-nested
 * routes get "/home/" prefixed and the HomeShell frame, while auth routes carry a pageState
 * argument for their screen. A location that matches nothing gets an error page with the
 * registry's error screen.
 */
#include "core/router/RouteTable.h"

#include "core/router/ScreenRegistry.h"

#include <QUrl>

namespace exam {

namespace {

const QString homePath = QStringLiteral("/home");

// A nested route's location: "/home" and its own path with one slash between.
QString nested(const QString &path)
{
    // For example, "/ticketRoute" becomes "/home/ticketRoute", and a path without a leading slash
    // still gets exactly one slash.
    return homePath + QLatin1Char('/') + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
}

RouteDef homeRoute(const QString &path, const QString &name, RouteTransition transition = RouteTransition::Default)
{
    // The screen is left empty here, and withScreen fills it in when the route is looked up.
    return RouteDef{nested(path), name, {}, RouteFrame::HomeShell, transition, {}};
}

RouteDef authRoute(const QString &path, const QString &name, const char *pageState)
{
    // Each auth route hands its pageState, such as "SIGNUP" for /auth/register, to the screen as a
    // creation argument.
    return RouteDef{path,
                    name,
                    {},
                    RouteFrame::AuthShell,
                    RouteTransition::Default,
                    QVariantMap{{QStringLiteral("pageState"), QString::fromLatin1(pageState)}}};
}

} // namespace

RouteTable::RouteTable()
{
    using T = RouteTransition;
    // The root route has no name, so it is reached by location only. Path and name may differ, as
    // with "/home/initialization", which is found by name as "/modelInitializationRoute".
    _routes = {
        RouteDef{QStringLiteral("/"), {}, {}, RouteFrame::None, T::Default, {}},
        authRoute(QStringLiteral("/auth"), QStringLiteral("auth"), "EXISTS"),
        authRoute(QStringLiteral("/auth/register"), QStringLiteral("register"), "SIGNUP"),
        authRoute(QStringLiteral("/auth/recover"), QStringLiteral("recover"), "SENDCODE"),
        RouteDef{
            QStringLiteral("/chatWebRoute"), QStringLiteral("/chatWebRoute"), {}, RouteFrame::None, T::Default, {}},
        RouteDef{homePath, QStringLiteral("home"), {}, RouteFrame::HomeRoot, T::Default, {}},
        homeRoute(QStringLiteral("/ticketRoute"), QStringLiteral("/ticketRoute")),
        homeRoute(QStringLiteral("/permissionRoute"), QStringLiteral("/permissionRoute")),
        homeRoute(QStringLiteral("/commitmentRoute"), QStringLiteral("/commitmentRoute"), T::SlideFromRight),
        homeRoute(QStringLiteral("/waitingPageMobileRoute"), QStringLiteral("/waitingPageMobileRoute")),
        homeRoute(QStringLiteral("/scanQrRoute"), QStringLiteral("/scanQrRoute")),
        homeRoute(QStringLiteral("/examDetailRoute"), QStringLiteral("/examDetailRoute")),
        homeRoute(QStringLiteral("/appAnalyzerRoute"), QStringLiteral("/appAnalyzerRoute")),
        homeRoute(QStringLiteral("/verifyMobileRoute"), QStringLiteral("/verifyMobileRoute")),
        homeRoute(QStringLiteral("/roomScannerRoute"), QStringLiteral("/roomScannerRoute")),
        homeRoute(QStringLiteral("/verifyDesktopRoute"), QStringLiteral("/verifyDesktopRoute")),
        homeRoute(QStringLiteral("/verifyfaceDesktopRoute"), QStringLiteral("/verifyfaceDesktopRoute")),
        homeRoute(QStringLiteral("/examQuestionRoute"), QStringLiteral("/examQuestionRoute")),
        homeRoute(QStringLiteral("/confirmationWithMobileDesktopRoute"),
                  QStringLiteral("/confirmationWithMobileDesktopRoute")),
        homeRoute(QStringLiteral("/preStartExamRoute"), QStringLiteral("/preStartExamRoute")),
        homeRoute(QStringLiteral("/verifyfaceRoute"), QStringLiteral("/verifyfaceRoute")),
        homeRoute(QStringLiteral("/initialization"), QStringLiteral("/modelInitializationRoute")),
        homeRoute(QStringLiteral("/task-manager"), QStringLiteral("task-manager")),
        homeRoute(QStringLiteral("/app-usage-test"), QStringLiteral("/appUsageTestRoute")),
    };
}

const RouteTable &RouteTable::instance()
{
    // A function-local static, built on the first call.
    static const RouteTable table;
    return table;
}

std::optional<RouteDef> RouteTable::byName(const QString &name) const
{
    // Without this check an empty name would match the root route, whose name is empty.
    if (name.isEmpty())
        return std::nullopt;
    for (const RouteDef &route : _routes)
        if (route.name == name)
            return withScreen(route);
    return std::nullopt;
}

RouteDef RouteTable::withScreen(RouteDef route)
{
    // Looked up on every call, so each returned copy reflects the registry's current mapping for
    // the path.
    route.screen = ScreenRegistry::instance().routeScreen(route.path);
    return route;
}

std::optional<RouteDef> RouteTable::byLocation(const QString &location) const
{
    // The query and fragment take no part in matching; a trailing slash
    // names the same route.
    QString path = QUrl(location).path();
    // For example, "/home/ticketRoute/?x=1#top" gives the path "/home/ticketRoute/", which is
    // chopped to "/home/ticketRoute". The size check keeps "/" itself intact.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (const RouteDef &route : _routes)
        if (route.path == path)
            return withScreen(route);
    return std::nullopt;
}

RouteDef RouteTable::errorPage(const QString &location)
{
    // The error page keeps the unmatched location as its path, has no name, and is shown in no
    // frame.
    return RouteDef{location, {}, ScreenRegistry::instance().errorScreen(), RouteFrame::None, RouteTransition::Default,
                    {}};
}

bool RouteTable::isGuarded(const RouteDef &route)
{
    // Auth routes, the root and "/chatWebRoute" are unguarded.
    return route.frame == RouteFrame::HomeRoot || route.frame == RouteFrame::HomeShell;
}

} // namespace exam
