/*
 * Tests RouteTable, which maps route names to locations and screens, and Router, which navigates
 * over it with a MemoryTokenStore as the sign-in state. The guard sends home routes to /auth when
 * no access token is stored. The guard answers asynchronously, so tests settle on a location
 * before checking the stack. The stack holds pages, and routes inside the same shell are pushed
 * onto that page's nested list rather than onto the stack.
 */
#include "TestSupport.h"

#include "core/router/RouteTable.h"
#include "core/router/Router.h"
#include "core/storage/MemoryTokenStore.h"

#include <gtest/gtest.h>

using namespace exam;

namespace {

// One expected route: the name used to navigate, the path it resolves to and the screen it shows.
struct NamedRoute
{
    const char *name;
    const char *location;
    const char *screen;
};

// Every route that code navigates to by name, with its location.
const NamedRoute kNamedRoutes[] = {
    {"auth", "/auth", "TeddyForm"},
    {"register", "/auth/register", "TeddyForm"},
    {"recover", "/auth/recover", "TeddyForm"},
    {"/chatWebRoute", "/chatWebRoute", "AssistantChat"},
    {"home", "/home", "BaseHome"},
    {"/ticketRoute", "/home/ticketRoute", "TicketPageDesktop"},
    {"/permissionRoute", "/home/permissionRoute", "PermisionMobilePage"},
    {"/commitmentRoute", "/home/commitmentRoute", "BaseCommitmentLetterPage"},
    {"/waitingPageMobileRoute", "/home/waitingPageMobileRoute", "WaitingPageMobile"},
    {"/scanQrRoute", "/home/scanQrRoute", "ScanQr"},
    {"/examDetailRoute", "/home/examDetailRoute", "BaseDetailExamRole"},
    {"/appAnalyzerRoute", "/home/appAnalyzerRoute", "ForbidenAppList"},
    {"/verifyMobileRoute", "/home/verifyMobileRoute", "VerifyMobile"},
    {"/roomScannerRoute", "/home/roomScannerRoute", "RoomScanner"},
    {"/verifyDesktopRoute", "/home/verifyDesktopRoute", "VerifyDesktop"},
    {"/verifyfaceDesktopRoute", "/home/verifyfaceDesktopRoute", "VerifyFaceDesktop"},
    {"/examQuestionRoute", "/home/examQuestionRoute", "BaseExamQuestion"},
    {"/confirmationWithMobileDesktopRoute", "/home/confirmationWithMobileDesktopRoute", "QrcodeDesktopSyncPage"},
    {"/preStartExamRoute", "/home/preStartExamRoute", "BasePreStartExamWarningPage"},
    {"/verifyfaceRoute", "/home/verifyfaceRoute", "CameraFaceTest"},
    {"/modelInitializationRoute", "/home/initialization", "ModelInitializationScreen"},
    {"task-manager", "/home/task-manager", "TaskManagerHomeScreen"},
    {"/appUsageTestRoute", "/home/app-usage-test", "BaseAppUsageTestPage"},
};

class RouterTest : public ::testing::Test
{
protected:
    // The guard checks only that a token is present, so any non-empty value passes, as the default
    // shows.
    void signIn(const QString &token = QStringLiteral("expired-but-present"))
    {
        ASSERT_TRUE(exam::testing::storeToken(tokens, TokenStore::accessTokenKey, token));
    }

    // Navigation may finish on a later event-loop turn, so this polls. On timeout it prints the
    // actual location.
    void settle(const QString &expectedLocation)
    {
        EXPECT_TRUE(exam::testing::waitUntil([&] { return router.location() == expectedLocation; }))
            << "location is " << router.location().toStdString();
    }

    // tokens is declared before router, which takes its address, because members are built in
    // declaration order.
    MemoryTokenStore tokens;
    Router router{&tokens};
};

} // namespace

TEST_F(RouterTest, EveryNameResolvesToItsLocationAndScreen)
{
    // The one route beyond the list is the launcher at "/".
    EXPECT_EQ(RouteTable::instance().routes().size(), qsizetype(std::size(kNamedRoutes)) + 1); // + the launcher
    for (const NamedRoute &row : kNamedRoutes) {
        SCOPED_TRACE(row.name);
        const auto route = RouteTable::instance().byName(QString::fromUtf8(row.name));
        ASSERT_TRUE(route.has_value());
        EXPECT_EQ(route->path, QString::fromUtf8(row.location));
        EXPECT_EQ(route->screen, QString::fromUtf8(row.screen));
        // Mapping the path back gives the same name, so no two listed routes share a location.
        EXPECT_EQ(RouteTable::instance().byLocation(route->path)->name, route->name);
    }
    // Routes 4.16 and 4.18 are reached only by their own names, not their paths.
    EXPECT_FALSE(RouteTable::instance().byName(QStringLiteral("/initialization")));
    EXPECT_FALSE(RouteTable::instance().byName(QStringLiteral("/app-usage-test")));
}

TEST_F(RouterTest, StartsOnTheLauncher)
{
    // The launcher has no name, so currentRouteName is empty.
    EXPECT_EQ(router.location(), QStringLiteral("/"));
    EXPECT_EQ(router.stack().first().route.screen, QStringLiteral("MainLauncher"));
    EXPECT_TRUE(router.currentRouteName().isEmpty());
}

TEST_F(RouterTest, GuardSendsHomeRoutesToSignInWithoutAToken)
{
    // Each pass first goes to "/", so it starts from the launcher. Each redirect then leaves a
    // single AuthShell page topped by TeddyForm with pageState "EXISTS".
    for (const char *name : {"home", "/examDetailRoute", "/modelInitializationRoute"}) {
        SCOPED_TRACE(name);
        router.go(QStringLiteral("/"));
        router.goNamed(QString::fromUtf8(name));
        settle(QStringLiteral("/auth"));
        ASSERT_EQ(router.stack().size(), 1);
        const RoutePage &shell = router.stack().first();
        EXPECT_EQ(shell.shell, RouteFrame::AuthShell);
        EXPECT_EQ(shell.top().route.screen, QStringLiteral("TeddyForm"));
        EXPECT_EQ(shell.top().route.arguments.value(QStringLiteral("pageState")).toString(), QStringLiteral("EXISTS"));
    }
}

// The stack holds the HomeRoot page below a HomeShell page that shows the exam detail.
TEST_F(RouterTest, GuardLetsAnyPresentTokenThrough)
{
    signIn();
    router.goNamed(QStringLiteral("/examDetailRoute"));
    settle(QStringLiteral("/home/examDetailRoute"));
    ASSERT_EQ(router.stack().size(), 2);
    EXPECT_EQ(router.stack().at(0).route.frame, RouteFrame::HomeRoot);
    EXPECT_EQ(router.stack().at(1).shell, RouteFrame::HomeShell);
    EXPECT_EQ(router.currentRouteName(), QStringLiteral("/examDetailRoute"));
}

// An unknown path keeps its location but shows the HomePage screen as one page with no frame.
TEST_F(RouterTest, UnknownLocationShowsTheErrorPageWithoutTheHomeFrame)
{
    router.go(QStringLiteral("/no/such/place"));
    settle(QStringLiteral("/no/such/place"));
    ASSERT_EQ(router.stack().size(), 1);
    EXPECT_EQ(router.stack().first().route.screen, QStringLiteral("HomePage"));
    EXPECT_EQ(router.stack().first().route.frame, RouteFrame::None);
}

// Pushes inside the home shell grow its nested list, so the stack stays at 2. pop removes nested
// pages first, and the final pop fails because only the home page is left.
TEST_F(RouterTest, NestedPagesSitAboveTheHomePage)
{
    signIn();
    router.goNamed(QStringLiteral("home"));
    settle(QStringLiteral("/home"));
    router.pushNamed(QStringLiteral("/examDetailRoute"));
    settle(QStringLiteral("/home/examDetailRoute"));
    router.pushNamed(QStringLiteral("/commitmentRoute"));
    settle(QStringLiteral("/home/commitmentRoute"));
    EXPECT_EQ(router.stack().size(), 2);
    EXPECT_EQ(router.stack().last().nested.size(), 2);

    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.currentRouteName(), QStringLiteral("/examDetailRoute"));
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.currentRouteName(), QStringLiteral("home"));
    EXPECT_FALSE(router.pop());
}

// recover joins auth in one page with two nested entries. The chat route is outside that shell, so
// it adds a second stack page, and pop returns to recover.
TEST_F(RouterTest, SignInFormsShareTheirFrameAndPushedChatPopsBack)
{
    router.goNamed(QStringLiteral("auth"));
    router.pushNamed(QStringLiteral("recover"));
    settle(QStringLiteral("/auth/recover"));
    EXPECT_EQ(router.stack().size(), 1);
    EXPECT_EQ(router.stack().first().nested.size(), 2);

    router.push(QStringLiteral("/chatWebRoute"));
    settle(QStringLiteral("/chatWebRoute"));
    EXPECT_EQ(router.stack().size(), 2);
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.currentRouteName(), QStringLiteral("recover"));
}

// At top level, replace leaves a single page that cannot be popped. Inside the shell, it swaps the
// nested exam detail for the face check, so one nested page remains.
TEST_F(RouterTest, ReplaceSwapsTheTopPage)
{
    signIn();
    router.goNamed(QStringLiteral("auth"));
    router.replaceNamed(QStringLiteral("home"));
    settle(QStringLiteral("/home"));
    EXPECT_EQ(router.stack().size(), 1);
    EXPECT_FALSE(router.canPop());

    router.pushNamed(QStringLiteral("/examDetailRoute"));
    router.replaceNamed(QStringLiteral("/verifyfaceRoute"));
    settle(QStringLiteral("/home/verifyfaceRoute"));
    EXPECT_EQ(router.stack().last().nested.size(), 1);
}

// "home" waits on the asynchronous guard while "auth" does not. The later "auth" must still win,
// and the drain shows the earlier request does not land afterwards.
TEST_F(RouterTest, NavigationKeepsItsOrderAcrossTheAsynchronousGuard)
{
    signIn();
    router.goNamed(QStringLiteral("home"));
    router.goNamed(QStringLiteral("auth"));
    ASSERT_TRUE(exam::testing::waitUntil([&] { return router.location() == QStringLiteral("/auth"); }));
    // The guarded request that came first does not land after it.
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_EQ(router.location(), QStringLiteral("/auth"));
}

// Among all routes, only the commitment letter uses SlideFromRight.
TEST_F(RouterTest, CommitmentLetterSlidesIn)
{
    const auto route = RouteTable::instance().byName(QStringLiteral("/commitmentRoute"));
    EXPECT_EQ(route->transition, RouteTransition::SlideFromRight);
    int sliding = 0;
    for (const RouteDef &r : RouteTable::instance().routes())
        sliding += r.transition == RouteTransition::SlideFromRight;
    EXPECT_EQ(sliding, 1);
}
