/*
 * Tests how the server clock follows the device clock and how it re-bases on the server's
 * current-time answer. It also tests how setting state is written, read and compared, and how the
 * clock service republishes. The fixture moves the test clock to 06:00 UTC, then reads the server
 * clock and watches the setting service. answer queues a reply that serves one request, and the
 * next fetch consumes it. As the expectations show, the server clock's now moves with every
 * advance or jump of the device clock and adds its offset.
 */
#include "ExamService.h"
#include "TestContainer.h"

#include "core/helpers/DateHelper.h"
#include "core/time/ClockProviders.h"
#include "features/exam/ExamProviders.h"
#include "features/setting/SettingProviders.h"
#include "features/setting/domain/ClockService.h"
#include "features/setting/domain/SettingService.h"
#include "features/setting/domain/SettingState.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

TEST(ServerClock, StartsFromTheDeviceClockShiftedByItsOffset)
{
    // The device reads 10:00 UTC with an offset of 3 h 30 m (12600 s), so the server clock starts
    // at 13:30 UTC.
    ManualClock device(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC), 3 * 3600 + 1800);
    ServerClock clock(&device);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2026, 3, 1), QTime(13, 30), Qt::UTC));
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);

    // Re-basing on 09:00 with offset zero makes now count on from 09:00, and then a 5 s advance
    // reads 09:00:05.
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
        // Jumps the test clock by the distance to device, so the device reads 06:00 UTC and a
        // fetch that re-bases nothing leaves now() equal to device.
        env->clock->jump(env->clock->nowUtc().msecsTo(device));
        serverClock = env->container.read(serverClockProvider);
        handle = env->container.watch(settingServiceProvider);
        settings = handle.get<SettingService>();
    }

    Result<CurrentTimeModel> fetch()
    {
        std::optional<Result<CurrentTimeModel>> result;
        QObject context;
        // context lives only for this call, so the result has to arrive within waitUntil; when
        // none does, the failure text "no answer" is returned.
        settings->getCurrentTime(&context, [&](const Result<CurrentTimeModel> &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(failure<CurrentTimeModel>(QStringLiteral("no answer")));
    }

    void answer(const QJsonObject &body, int status = 200)
    {
        // Each scenario answers a single request to the current-time path, so every fetch consumes
        // exactly the reply queued before it.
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
    // The local time 10:00 with offset -210 re-bases the clock to 13:30, which places the server 3
    // h 30 m ahead of UTC.
    answer({{"timestamp", 1772359200000.0}, {"offset", -210}, {"local", "2026-03-01T10:00:00.000Z"}});
    ASSERT_TRUE(fetch().isRight());
    EXPECT_EQ(settings->state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(13, 30), Qt::UTC));
    env->clock->jump(5000);
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(13, 30, 5), Qt::UTC));

    const QJsonArray log = service.requests();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][QStringLiteral("method")].toString(), QStringLiteral("GET"));
    // The request is a GET that asks for the local format in its query string.
    EXPECT_EQ(log[0][QStringLiteral("query")][QStringLiteral("format")].toString(), QStringLiteral("local"));
}

TEST_F(ServerClockTest, AnswersWithoutTimestampOrOffsetOrWithFailure)
{
    // No timestamp: stored, but no re-base.
    answer({{"offset", -210}, {"local", "2020-01-01T00:00:00Z"}});
    ASSERT_TRUE(fetch().isRight());
    EXPECT_EQ(settings->state().status, ResponseStatus::SUCCESS);
    // Without a timestamp, now() still equals the device time set in SetUp.
    EXPECT_EQ(now(), device);

    // No offset: the zone becomes UTC.
    answer({{"timestamp", 1.5}, {"local", "2026-03-01T12:00:00Z"}});
    ASSERT_TRUE(fetch().isRight());
    // The timestamp value 1.5 does not set the time: now() follows the local text of 12:00.
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    // The stored answer is kept so the test can show that the failures below leave it unchanged.
    const auto kept = settings->state().currentTime;

    // A failure changes neither the clock nor the last answer.
    answer({{"message", "down"}}, 500);
    const auto failed = fetch();
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(settings->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(settings->state().message, failed.left());
    EXPECT_EQ(settings->state().currentTime, kept);
    EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));

    // A field of another kind fails the whole answer with the reader's text;
    // the rest of it re-bases nothing.
    const struct
    {
        QJsonObject body;
        QString error;
    } wrongKinds[] = {
        {{{"timestamp", 1.0}, {"offset", "-210"}, {"local", "2026-03-01T10:00:00Z"}},
         QStringLiteral(R"(CurrentTimeModel: "offset" is not a number)")},
        {{{"timestamp", "1"}, {"offset", -210}, {"local", "2026-03-01T10:00:00Z"}},
         QStringLiteral(R"(CurrentTimeModel: "timestamp" is not a number)")},
        {{{"timestamp", 1.0}, {"local", 1772359200000.0}},
         QStringLiteral(R"(CurrentTimeModel: "local" is not a text)")},
        {{{"timestamp", 1.0}, {"timezone", QJsonObject{}}},
         QStringLiteral(R"(CurrentTimeModel: "timezone" is not a text)")},
    };
    // Each body gives one field the wrong JSON type, such as an offset sent as a string. The error
    // text names the model and that field, and the same text must reach both the result and the
    // state, while the 12:00 base stays as it was.
    for (const auto &wrong : wrongKinds) {
        // The compact body is printed with any failure, so the cases can be told apart.
        SCOPED_TRACE(QJsonDocument(wrong.body).toJson(QJsonDocument::Compact).toStdString());
        answer(wrong.body);
        const auto unread = fetch();
        ASSERT_TRUE(unread.isLeft());
        EXPECT_EQ(unread.left(), wrong.error);
        EXPECT_EQ(settings->state().status, ResponseStatus::ERROR);
        EXPECT_EQ(settings->state().message, wrong.error);
        EXPECT_EQ(settings->state().currentTime, kept);
        EXPECT_EQ(now(), QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    }
}

TEST_F(ServerClockTest, ServerDatesFollowTheServerClocksOffsetBeforeAnyExamScreen)
{
    const QDateTime date(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    // Before any answer arrives, server dates are shifted by the offset the clock took from the
    // device.
    EXPECT_EQ(DateHelper::toLocalTime(date), date.addSecs(serverClock->offsetSeconds()));

    answer({{"timestamp", 1.0}, {"offset", -210}, {"local", "2026-03-01T10:00:00.000Z"}});
    ASSERT_TRUE(fetch().isRight());
    // After the answer with offset -210, 08:00 UTC reads as 11:30, the same 3 h 30 m shift. The
    // exam provider was never created, so the shift holds before any exam screen.
    EXPECT_EQ(DateHelper::toLocalTime(date), QDateTime(QDate(2026, 3, 1), QTime(11, 30), Qt::UTC));
    EXPECT_FALSE(env->container.exists(examProviderProvider));
}

TEST(SettingState, WritesEveryFieldInOrderWithEnumsByName)
{
    // A default state writes every field in a fixed order, with unset ones as null and enums by
    // name, and locale fa, currency auto and the assistant blocked.
    const SettingState initial;
    EXPECT_EQ(initial.toJson().toJson(),
              R"({"themeType":null,"themeContrast":null,"themeColor":null,"fontSize":null,"fontFamily":null,)"
              R"("status":"INIT","currentTime":null,"message":null,"locale":"fa","currency":"auto",)"
              R"("googleAssistantMode":"blocked"})");

    SettingState answered;
    answered.themeType = ThemeMode::light;
    answered.themeContrast = ThemeContrast::medium;
    answered.themeColor = ThemeColor::blue;
    answered.fontSize = FontSize::large;
    answered.status = ResponseStatus::ERROR;
    answered.currentTime = CurrentTimeModel{1772359200000, -210, QStringLiteral("2026-03-01T10:00:00.000Z"), {}};
    answered.message = QStringLiteral("down");
    answered.currency = CurrencySetting::mT;
    const QByteArray written = answered.toJson().toJson();
    EXPECT_EQ(written, R"({"themeType":"light","themeContrast":"medium","themeColor":"blue","fontSize":"large",)"
                       R"("fontFamily":null,"status":"ERROR","currentTime":{"timestamp":1772359200000,"offset":-210,)"
                       R"("local":"2026-03-01T10:00:00.000Z"},"message":"down","locale":"fa","currency":"mT",)"
                       R"("googleAssistantMode":"blocked"})");

    // Reading the written text back and writing it again gives the same bytes. An empty object
    // reads as the default state, and a locale value of de makes the read fail.
    const Result<SettingState> read = SettingState::fromJson(QJsonDocument::fromJson(written).object());
    ASSERT_TRUE(read.isRight()) << read.left().toStdString();
    EXPECT_EQ(read.right().toJson().toJson(), written);
    EXPECT_EQ(SettingState::fromJson({}).right().toJson().toJson(), initial.toJson().toJson());
    EXPECT_TRUE(SettingState::fromJson({{"locale", "de"}}).isLeft());
}

TEST(SettingState, EqualityComparesTheServerTimeCallOnly)
{
    struct Case
    {
        const char *name;
        std::function<void(SettingState &)> change;
        bool equal;
    };
    // Each case changes one field of a default state. Theme, font, locale and assistant changes
    // leave the state equal, while a change of status, currentTime or message does not.
    const Case cases[] = {
        {"theme", [](SettingState &s) { s.themeColor = ThemeColor::red; }, true},
        {"font", [](SettingState &s) { s.fontFamily = FontFamily::inter; }, true},
        {"locale", [](SettingState &s) { s.locale = LocaleSetting::en; }, true},
        {"assistant", [](SettingState &s) { s.googleAssistantMode = GoogleAssistantMode::allowed; }, true},
        {"status", [](SettingState &s) { s.status = ResponseStatus::LOADING; }, false},
        {"answer", [](SettingState &s) { s.currentTime = CurrentTimeModel{}; }, false},
        {"message", [](SettingState &s) { s.message = QStringLiteral("down"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingState changed;
        c.change(changed);
        EXPECT_EQ(changed == SettingState(), c.equal);
    }
}

TEST_F(ServerClockTest, ClockServiceRepublishesEverySecond)
{
    // Watching starts the clock service. Each 1000 ms advance of the test clock brings one
    // stateChanged, three in all, and afterwards its state equals the server clock's now.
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
