#include "core/router/RouteTable.h"

#include <QUrl>

namespace exam {

namespace {

const QString homePath = QStringLiteral("/home");

// A nested route's location: "/home" and its own path with one slash between.
QString nested(const QString &path)
{
    return homePath + QLatin1Char('/') + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
}

RouteDef homeRoute(const QString &path, const QString &name, const QString &screen,
                   RouteTransition transition = RouteTransition::Default)
{
    return RouteDef{nested(path), name, screen, RouteFrame::HomeShell, transition, {}};
}

RouteDef authRoute(const QString &path, const QString &name, const char *pageState)
{
    return RouteDef{path, name, QStringLiteral("TeddyForm"), RouteFrame::AuthShell, RouteTransition::Default,
                    QVariantMap{{QStringLiteral("pageState"), QString::fromLatin1(pageState)}}};
}

} // namespace

RouteTable::RouteTable()
{
    using T = RouteTransition;
    _routes = {
        RouteDef{QStringLiteral("/"), {}, QStringLiteral("MainLauncher"), RouteFrame::None, T::Default, {}},
        authRoute(QStringLiteral("/auth"), QStringLiteral("auth"), "EXISTS"),
        authRoute(QStringLiteral("/auth/register"), QStringLiteral("register"), "SIGNUP"),
        authRoute(QStringLiteral("/auth/recover"), QStringLiteral("recover"), "SENDCODE"),
        RouteDef{QStringLiteral("/chatWebRoute"), QStringLiteral("/chatWebRoute"), QStringLiteral("AssistantChat"),
                 RouteFrame::None, T::Default, {}},
        RouteDef{homePath, QStringLiteral("home"), QStringLiteral("BaseHome"), RouteFrame::HomeRoot, T::Default, {}},
        homeRoute(QStringLiteral("/ticketRoute"), QStringLiteral("/ticketRoute"), QStringLiteral("TicketPageDesktop")),
        homeRoute(QStringLiteral("/permissionRoute"), QStringLiteral("/permissionRoute"),
                  QStringLiteral("PermisionMobilePage")),
        homeRoute(QStringLiteral("/commitmentRoute"), QStringLiteral("/commitmentRoute"),
                  QStringLiteral("BaseCommitmentLetterPage"), T::SlideFromRight),
        homeRoute(QStringLiteral("/waitingPageMobileRoute"), QStringLiteral("/waitingPageMobileRoute"),
                  QStringLiteral("WaitingPageMobile")),
        homeRoute(QStringLiteral("/scanQrRoute"), QStringLiteral("/scanQrRoute"), QStringLiteral("ScanQr")),
        homeRoute(QStringLiteral("/examDetailRoute"), QStringLiteral("/examDetailRoute"),
                  QStringLiteral("BaseDetailExamRole")),
        homeRoute(QStringLiteral("/appAnalyzerRoute"), QStringLiteral("/appAnalyzerRoute"),
                  QStringLiteral("ForbidenAppList")),
        homeRoute(QStringLiteral("/verifyMobileRoute"), QStringLiteral("/verifyMobileRoute"),
                  QStringLiteral("VerifyMobile")),
        homeRoute(QStringLiteral("/roomScannerRoute"), QStringLiteral("/roomScannerRoute"),
                  QStringLiteral("RoomScanner")),
        homeRoute(QStringLiteral("/verifyDesktopRoute"), QStringLiteral("/verifyDesktopRoute"),
                  QStringLiteral("VerifyDesktop")),
        homeRoute(QStringLiteral("/verifyfaceDesktopRoute"), QStringLiteral("/verifyfaceDesktopRoute"),
                  QStringLiteral("VerifyFaceDesktop")),
        homeRoute(QStringLiteral("/examQuestionRoute"), QStringLiteral("/examQuestionRoute"),
                  QStringLiteral("BaseExamQuestion")),
        homeRoute(QStringLiteral("/confirmationWithMobileDesktopRoute"),
                  QStringLiteral("/confirmationWithMobileDesktopRoute"), QStringLiteral("QrcodeDesktopSyncPage")),
        homeRoute(QStringLiteral("/preStartExamRoute"), QStringLiteral("/preStartExamRoute"),
                  QStringLiteral("BasePreStartExamWarningPage")),
        homeRoute(QStringLiteral("/verifyfaceRoute"), QStringLiteral("/verifyfaceRoute"),
                  QStringLiteral("CameraFaceTest")),
        homeRoute(QStringLiteral("/initialization"), QStringLiteral("/modelInitializationRoute"),
                  QStringLiteral("ModelInitializationScreen")),
        homeRoute(QStringLiteral("/task-manager"), QStringLiteral("task-manager"),
                  QStringLiteral("TaskManagerHomeScreen")),
        homeRoute(QStringLiteral("/app-usage-test"), QStringLiteral("/appUsageTestRoute"),
                  QStringLiteral("BaseAppUsageTestPage")),
    };
}

const RouteTable &RouteTable::instance()
{
    static const RouteTable table;
    return table;
}

std::optional<RouteDef> RouteTable::byName(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    for (const RouteDef &route : _routes)
        if (route.name == name)
            return route;
    return std::nullopt;
}

std::optional<RouteDef> RouteTable::byLocation(const QString &location) const
{
    // The query and fragment take no part in matching; a trailing slash
    // names the same route.
    QString path = QUrl(location).path();
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (const RouteDef &route : _routes)
        if (route.path == path)
            return route;
    return std::nullopt;
}

RouteDef RouteTable::errorPage(const QString &location)
{
    return RouteDef{location, {}, QStringLiteral("HomePage"), RouteFrame::None, RouteTransition::Default, {}};
}

bool RouteTable::isGuarded(const RouteDef &route)
{
    return route.frame == RouteFrame::HomeRoot || route.frame == RouteFrame::HomeShell;
}

} // namespace exam
