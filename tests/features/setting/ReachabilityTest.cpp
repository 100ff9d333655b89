/*
 * Checks the connectivity provider's probes against the scripted test server. A HEAD request to
 * the root path counts as reachable whatever HTTP status comes back. A probe left unanswered
 * counts as unreachable after 5 s of virtual time, and the next probe goes out 5 s after the last
 * one ended. Reports of network changes act at once. The provider is only created in start, which
 * keeps it alive in handle and counts its stateChanged signals in published.
 */
#include "ExamService.h"
#include "TestContainer.h"

#include "shared/connectivity/ConnectivityProvider.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

class ReachabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
    }

    // Watching the provider creates it and sends its first probe, so a scenario must be queued
    // before this is called.
    ConnectivityProvider *start()
    {
        handle = env->container.watch(connectivityProviderProvider);
        auto *provider = handle.get<ConnectivityProvider>();
        QObject::connect(provider, &ConnectivityProvider::stateChanged, [this] { ++published; });
        return provider;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription handle;
    int published = 0;
};

TEST_F(ReachabilityTest, AnyHttpStatusCountsAsReachable)
{
    for (int status : {200, 404, 503}) {
        service.addScenario({{"method", "HEAD"}, {"path", "/"}, {"status", status}, {"times", 1}});
        // Drops the last subscription and builds a fresh container, so each status meets a new
        // provider whose first probe takes the one-shot scenario.
        handle = {};
        env = std::make_unique<TestContainer>(service);
        auto *provider = start();
        ASSERT_TRUE(waitUntil([&] { return provider->state().status != ConnectivityStatus::init; })) << status;
        EXPECT_EQ(provider->state().status, ConnectivityStatus::connected) << status;
    }
}

TEST_F(ReachabilityTest, SilenceForFiveSecondsIsUnreachableAndProbesFollowFiveSecondsApart)
{
    // The single answer is held back 60 s, far past the 5 s limit, so the first probe ends in
    // silence.
    service.addScenario({{"method", "HEAD"}, {"path", "/"}, {"delayMs", 60000}, {"times", 1}});
    auto *provider = start();
    ASSERT_TRUE(waitUntil([&] { return service.log().size() == 1; }));
    env->clock->advance(4999);
    EXPECT_EQ(provider->state().status, ConnectivityStatus::init);
    env->clock->advance(1);
    EXPECT_EQ(provider->state().status, ConnectivityStatus::disconnected);

    // The next probe goes out 5 s after that one ended, and answers.
    env->clock->advance(4999);
    EXPECT_EQ(service.log().size(), 1);
    env->clock->advance(1);
    ASSERT_TRUE(waitUntil([&] { return provider->state().status == ConnectivityStatus::connected; }));

    // A probe with the same answer publishes nothing.
    const int before = published;
    env->advance(5000);
    ASSERT_TRUE(waitUntil([&] { return service.log().size() == 3 && !provider->isProbing(); }));
    EXPECT_EQ(published, before);
}

TEST_F(ReachabilityTest, NetworkChangesActAtOnce)
{
    auto *provider = start();
    ASSERT_TRUE(waitUntil([&] { return provider->state().status == ConnectivityStatus::connected; }));
    provider->onNetworkChanged(QNetworkInformation::Reachability::Disconnected);
    EXPECT_EQ(provider->state().status, ConnectivityStatus::disconnected);
    // The probe count is taken here so the test can show that going Online adds exactly one probe.
    const auto probes = service.log().size();
    provider->onNetworkChanged(QNetworkInformation::Reachability::Online);
    ASSERT_TRUE(waitUntil([&] { return provider->state().status == ConnectivityStatus::connected; }));
    EXPECT_EQ(service.log().size(), probes + 1);
}

} // namespace
