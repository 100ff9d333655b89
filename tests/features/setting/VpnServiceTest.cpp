/*
 * Checks VpnService in three ways. With no native handler set, each of its three calls answers
 * with a failure whose text begins with the translated error key. With a handler that answers a
 * string, starting fails because a boolean is wanted. In a ProviderContainer, the VPN provider
 * exists only while something watches it, directly or through the environment provider. Answers
 * come through callbacks, so each test waits for them with waitUntil.
 */
#include "ExamService.h"
#include "TestContainer.h"
#include "Wait.h"

#include "features/environment/EnvironmentProviders.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

// Wraps the key in brackets so a test can tell which key the service asked for:
// "error_vpn_start_failed" becomes "[error_vpn_start_failed]".
QString translate(const QString &key)
{
    return QStringLiteral("[") + key + QStringLiteral("]");
}

TEST(VpnService, EveryCallFailsWithTheTranslatedKeyWhenNoNativeSideExists)
{
    VpnService vpn(translate);
    QObject context;
    std::optional<Result<bool>> running, started;
    std::optional<Result<Unit>> stopped;
    vpn.isVpnRunning(&context, [&](const Result<bool> &r) { running = r; });
    vpn.startVpn(&context, [&](const Result<bool> &r) { started = r; });
    vpn.stopVpn(&context, [&](const Result<Unit> &r) { stopped = r; });
    // waitUntil gives false when its time runs out; asserting here stops the test before the empty
    // optionals below could be dereferenced.
    ASSERT_TRUE(waitUntil([&] { return running && started && stopped; }));
    ASSERT_TRUE(running->isLeft() && started->isLeft() && stopped->isLeft());
    EXPECT_TRUE(running->left().startsWith(QStringLiteral("[error_vpn_status_check_failed]: ")));
    EXPECT_TRUE(started->left().startsWith(QStringLiteral("[error_vpn_start_failed]: ")));
    EXPECT_TRUE(stopped->left().startsWith(QStringLiteral("[error_vpn_stop_failed]: ")));
    // A state change from the native side with no handler installed must be taken without trouble;
    // the test passes as long as this call returns.
    vpn.handleMethodCall(QStringLiteral("vpnStateChanged"), true);
}

TEST(VpnService, ANonBooleanAnswerIsAFailure)
{
    VpnService vpn(translate);
    // Every method name gets a successful QVariant holding a string, so only the type of the
    // answer can make startVpn fail.
    vpn.setNativeHandler(
        [](const QString &) { return std::optional<Result<QVariant>>(success(QVariant(QStringLiteral("yes")))); });
    QObject context;
    std::optional<Result<bool>> started;
    vpn.startVpn(&context, [&](const Result<bool> &r) { started = r; });
    ASSERT_TRUE(waitUntil([&] { return started.has_value(); }));
    ASSERT_TRUE(started->isLeft());
    EXPECT_TRUE(started->left().startsWith(QStringLiteral("[error_vpn_start_failed]: ")));
}

// The channel lives while something holds it: the permission step while it
// shows, the proctoring session (whose safe exit stops the VPN) while it
// lives; then it goes, and the next one installs its handler afresh.
TEST(VpnService, TheChannelGoesWhenNothingHoldsIt)
{
    ExamService service;
    ASSERT_TRUE(service.isReady());
    TestContainer env(service);
    ProviderContainer &container = env.container;

    // Watching the VPN provider directly creates it, and releasing that one subscription removes
    // it at once, with no events drained.
    ProviderSubscription step = container.watch(vpnServiceProvider);
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(container.exists(vpnServiceProvider));
    step.release();
    EXPECT_FALSE(container.exists(vpnServiceProvider));

    ProviderSubscription session = container.watch(environmentServiceProvider);
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(container.exists(vpnServiceProvider));
    session.release();
    // Unlike the direct watch, events are drained before checking, so the VPN provider may go on a
    // later pass of the event loop after the environment provider releases it.
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(container.exists(vpnServiceProvider));
}

} // namespace
