#include "ExamService.h"
#include "TestContainer.h"

#include "core/time/ClockProviders.h"
#include "features/setting/SettingProviders.h"
#include "features/setting/domain/ClockService.h"
#include "features/setting/domain/SettingService.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

TEST(ServerClock, StartsFromTheDeviceClockShiftedByItsOffset)
{
    ManualClock device(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC), 3 * 3600 + 1800);
    ServerClock clock(&device);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 1), QTime(13, 30), Qt::UTC));
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);

    clock.rebase(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), 0);
    device.advance(5000);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 1), QTime(9, 0, 5), Qt::UTC));
    device.jump(-hourMs); // the user turns the device clock back
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 1), QTime(8, 0, 5), Qt::UTC));
}

class ServerClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        env->clock->jump(env->clock->nowUtc().msecsTo(device));
        serverClock = env->container.read(serverClockProvider);
        handle = env->container.watch(settingServiceProvider);
        settings = handle.get<SettingService>();
    }

    Result<CurrentTimeModel> fetch()
    {
        std::optional<Result<CurrentTimeModel>> result;
        QObject context;
        settings->getCurrentTime(&context, [&](const Result<CurrentTimeModel> &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(failure<CurrentTimeModel>(QStringLiteral("no answer")));
    }

    void answer(const QJsonObject &body, int status = 200)
    {
        service.addScenario({{"path", "/setting/current-time"}, {"status", status}, {"body", body}, {"times", 1}});
    }

    QDateTime now() const { return serverClock->now(); }

    const QDateTime device = QDateTime(QDate(2026, 3, 1), QTime(6, 0), Qt::UTC);
    ExamService service;
    std::unique_ptr<TestContainer> env;
    ServerClock *serverClock = nullptr;
    ProviderSubscription handle;
    SettingService *settings = nullptr;
};

TEST_F(ServerClockTest, RebasesOnTheServersTimeAndZone)
{
    answer({{"timestamp", 1772359200000.0}, {"offset", -210}, {"local", "2026-03-01T10:00:00.000Z"}});
    ASSERT_TRUE(fetch().isRight());
    EXPECT_EQ(settings->state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(13, 30), Qt::UTC));
    env->clock->jump(5000);
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(13, 30, 5), Qt::UTC));

    const QJsonArray log = service.requests();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][QStringLiteral("method")].toString(), QStringLiteral("GET"));
    EXPECT_EQ(log[0][QStringLiteral("query")][QStringLiteral("format")].toString(), QStringLiteral("local"));
}

TEST_F(ServerClockTest, AnswersWithoutTimestampOrOffsetOrWithFailure)
{
    // No timestamp: stored, but no re-base.
    answer({{"offset", -210}, {"local", "2020-01-01T00:00:00Z"}});
    ASSERT_TRUE(fetch().isRight());
    EXPECT_EQ(settings->state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(now(), device);

    // No offset: the zone becomes UTC.
    answer({{"timestamp", 1.5}, {"local", "2026-03-01T12:00:00Z"}});
    ASSERT_TRUE(fetch().isRight());
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    const auto kept = settings->state().currentTime;

    // A failure changes neither the clock nor the last answer.
    answer({{"message", "down"}}, 500);
    const auto failed = fetch();
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(settings->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(settings->state().message, failed.left());
    EXPECT_EQ(settings->state().currentTime, kept);
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
}

TEST_F(ServerClockTest, ClockServiceRepublishesEverySecond)
{
    auto clockHandle = env->container.watch(clockServiceProvider);
    auto *clock = clockHandle.get<ClockService>();
    int changes = 0;
    QObject::connect(clock, &ClockService::stateChanged, [&] { ++changes; });
    for (int i = 0; i < 3; ++i)
        env->clock->advance(1000);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(clock->state(), now());
}

} // namespace
