#include "Wait.h"

#include "shared/vpn/VpnService.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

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
    ASSERT_TRUE(waitUntil([&] { return running && started && stopped; }));
    ASSERT_TRUE(running->isLeft() && started->isLeft() && stopped->isLeft());
    EXPECT_TRUE(running->left().startsWith(QStringLiteral("[error_vpn_status_check_failed]: ")));
    EXPECT_TRUE(started->left().startsWith(QStringLiteral("[error_vpn_start_failed]: ")));
    EXPECT_TRUE(stopped->left().startsWith(QStringLiteral("[error_vpn_stop_failed]: ")));
    vpn.handleMethodCall(QStringLiteral("vpnStateChanged"), true);
}

TEST(VpnService, ANonBooleanAnswerIsAFailure)
{
    VpnService vpn(translate);
    vpn.setNativeHandler(
        [](const QString &) { return std::optional<Result<QVariant>>(success(QVariant(QStringLiteral("yes")))); });
    QObject context;
    std::optional<Result<bool>> started;
    vpn.startVpn(&context, [&](const Result<bool> &r) { started = r; });
    ASSERT_TRUE(waitUntil([&] { return started.has_value(); }));
    ASSERT_TRUE(started->isLeft());
    EXPECT_TRUE(started->left().startsWith(QStringLiteral("[error_vpn_start_failed]: ")));
}

} // namespace
