/*
 * Tests AppUsageService against fixed process lists, through a ProviderContainer whose checker
 * provider is overridden. Fixture creates the service on first use with the checker from
 * examRiskLevelProviderProvider, the fixture's task manager and recordingTranslate, so translated
 * error texts show both key and argument. The tests check that a check replaces the state once,
 * writes security warning log lines, keeps the last result when a check fails, and writes nothing
 * once the service is disposed. They also check that deleting the service mid-check still
 * completes its caller. The last test runs the real provider against the live system.
 */
#include "FixedTaskManager.h"

#include "core/providers/ProviderContainer.h"
#include "features/app_control/AppControlProviders.h"
#include "features/app_control/domain/AppUsageService.h"
#include "features/app_control/domain/SecurityChecker.h"

#include <QCoreApplication>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;
using exam::testing::FixedTaskManager;

namespace {

// Collects the application log's "SECURITY WARNING" lines.
struct LogCapture
{
    // Static because the handler lambda captures nothing, which lets it convert to the function
    // pointer qInstallMessageHandler takes.
    static inline QStringList lines;
    QtMessageHandler previous;

    LogCapture()
    {
        lines.clear();
        // Only debug messages with the warning prefix are kept; every other message is dropped
        // while the capture is installed.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtDebugMsg && message.startsWith(u"SECURITY WARNING: "_s))
                lines.append(message);
        });
    }
    // Puts the earlier handler back, so later tests log normally.
    ~LogCapture() { qInstallMessageHandler(previous); }
};

// A checker that ends without a verdict, as a cancelled check would.
class NoVerdictChecker : public SecurityChecker
{
public:
    NoVerdictChecker()
        : SecurityChecker(TaskManager(nullptr), {})
    {
    }
    // Returns a finished future that holds no result, so the service receives no verdict.
    QFuture<SecurityStatusModel> performSecurityCheck() override
    {
        QPromise<SecurityStatusModel> promise;
        promise.start();
        promise.finish();
        return promise.future();
    }
};

QString recordingTranslate(const QString &key, const QString &argument)
{
    // For example, key "k" and argument "a" give "T[k](a)", which lets the tests check both parts
    // of an error text.
    return u"T["_s + key + u"]("_s + argument + u')';
}

bool finish(const QFuture<void> &future)
{
    // Waits for the future, then drains events so that state updates queued by the check have also
    // run.
    return exam::testing::waitUntil([&] { return future.isFinished(); }) && exam::testing::drainEvents();
}

struct Fixture
{
    ProviderContainer container;
    std::shared_ptr<FixedTaskManager> tasks;

    explicit Fixture(QStringList names)
        : tasks(std::make_shared<FixedTaskManager>(std::move(names)))
    {
        // The default checker lists the same fixed tasks and gets a fixed manufacturer answer.
        useChecker(new SecurityChecker(TaskManager(tasks), [] { return success(u"Dell Inc."_s); }));
    }

    // Tests swap the checker after the service exists, and the next check uses the new one.
    void useChecker(SecurityChecker *checker) { container.overrideWith(examRiskLevelProviderProvider, checker); }

    AppUsageService *service()
    {
        // The service is created on first call, so a test can set the checker or hold the tasks
        // first.
        if (!_service)
            _service = new AppUsageService(acquire(container, examRiskLevelProviderProvider), TaskManager(tasks),
                                           &recordingTranslate, &container);
        return _service;
    }

private:
    AppUsageService *_service = nullptr;
};

} // namespace

TEST(AppUsageService, StartsEmptyAndHoldsTheListAndVerdictAfterACheck)
{
    Fixture f({u"chrome.exe"_s, u"cmd.exe"_s, u"svchost.exe"_s});
    AppUsageService *service = f.service();
    EXPECT_EQ(service->state(), AppUsageState{});
    EXPECT_FALSE(service->state().securityStatus.has_value());

    LogCapture log;
    QSignalSpy changes(service, &Notifier::stateChanged);
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(finish(service->startMonitoring()));

    EXPECT_EQ(changes.count(), 1); // replaced exactly once
    const AppUsageState &state = service->state();
    ASSERT_EQ(state.runningTasks.size(), 3);
    EXPECT_EQ(state.runningTasks[1].name, u"cmd.exe"_s);
    // FixedTaskManager numbers pids from 100 in list order, so the second name gets 101, and it
    // gives every task the icon bytes 1, 2, 3.
    EXPECT_EQ(state.runningTasks[1].pid, 101u);
    EXPECT_EQ(state.runningTasks[1].icon, QByteArray("\x01\x02\x03"));
    ASSERT_TRUE(state.securityStatus.has_value());
    EXPECT_FALSE(state.securityStatus->isSecure);
    EXPECT_EQ(state.securityStatus->blockedApps, QStringList{u"cmd.exe"_s});
    EXPECT_EQ(state.securityStatus->totalRunningTasks, 3);
    EXPECT_FALSE(state.isMonitoring);
    EXPECT_FALSE(state.error.has_value());
    ASSERT_TRUE(state.lastUpdateTime.has_value());
    EXPECT_GE(*state.lastUpdateTime, before);
    EXPECT_TRUE(state.apps.isEmpty());
    EXPECT_TRUE(state.baselineTasks.isEmpty() && state.newlyOpenedTasks.isEmpty());
    EXPECT_FALSE(state.monitoringStartTime.has_value());
    // The service lists once for its state, the checker once for the verdict.
    EXPECT_EQ(f.tasks->listings.load(), 2);

    // chrome.exe yields two warnings, cmd.exe one and svchost.exe none.
    EXPECT_EQ(log.lines, (QStringList{u"SECURITY WARNING: Browser detected: chrome.exe"_s,
                                      u"SECURITY WARNING: Remote access tool detected: chrome.exe"_s,
                                      u"SECURITY WARNING: High-risk process detected: cmd.exe"_s}));
    EXPECT_TRUE(state.toString().startsWith(u"AppUsageState(apps: [], runningTasks: [Task(name: chrome.exe"_s));
    EXPECT_TRUE(state.toString().endsWith(u"newlyOpenedTasks: [], monitoringStartTime: null)"_s));
}

TEST(AppUsageService, AVerdictWithoutWarningsWritesNoLogLine)
{
    Fixture f({u"svchost.exe"_s});
    LogCapture log;
    ASSERT_TRUE(finish(f.service()->startMonitoring()));
    ASSERT_TRUE(f.service()->state().securityStatus.has_value());
    EXPECT_TRUE(f.service()->state().securityStatus->isSecure);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(AppUsageService, AFailedCheckKeepsTheLastResultAndASuccessClearsTheError)
{
    Fixture f({u"cmd.exe"_s});
    AppUsageService *service = f.service();
    ASSERT_TRUE(finish(service->startMonitoring()));
    const AppUsageState good = service->state();

    f.useChecker(new NoVerdictChecker);
    ASSERT_TRUE(finish(service->startMonitoring()));
    const AppUsageState failed = service->state();
    // The error text is built through the translator from a fixed key and the reason the check
    // failed.
    EXPECT_EQ(failed.error, u"T[error_windows_monitoring_failed](the security check ended without a verdict)"_s);
    EXPECT_EQ(failed.runningTasks, good.runningTasks);
    EXPECT_EQ(failed.securityStatus, good.securityStatus);
    EXPECT_FALSE(failed.isMonitoring);
    ASSERT_TRUE(failed.lastUpdateTime.has_value());
    // The update time moves on even when the check fails.
    EXPECT_GE(*failed.lastUpdateTime, *good.lastUpdateTime);

    f.useChecker(new SecurityChecker(TaskManager(f.tasks), [] { return success(u"Dell Inc."_s); }));
    ASSERT_TRUE(finish(service->startMonitoring()));
    EXPECT_FALSE(service->state().error.has_value());
    EXPECT_TRUE(service->state().securityStatus.has_value());
}

TEST(AppUsageService, ADisposedServiceIsNeverWritten)
{
    Fixture f({u"cmd.exe"_s});
    // Holding makes the listing block inside tasks(), so the check stays in flight until
    // release().
    f.tasks->hold();
    AppUsageService *service = f.service();
    QSignalSpy changes(service, &Notifier::stateChanged);
    const QFuture<void> running = service->startMonitoring();
    ASSERT_TRUE(f.tasks->waitUntilListing());
    EXPECT_FALSE(service->state().isMonitoring); // also while a check runs

    // Disposal happens while the check is blocked, so the finished check must write nothing.
    service->onDispose();
    f.tasks->release();
    ASSERT_TRUE(finish(running));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(service->state(), AppUsageState{});
    ASSERT_TRUE(finish(service->startMonitoring())); // a call after disposal does nothing
    EXPECT_EQ(changes.count(), 0);
}

TEST(AppUsageService, DeletingTheServiceDuringACheckCompletesItsCaller)
{
    Fixture f({u"cmd.exe"_s});
    f.tasks->hold();
    AppUsageService *service = f.service();
    const QFuture<void> running = service->startMonitoring();
    ASSERT_TRUE(f.tasks->waitUntilListing());
    // The service is deleted while its check is blocked; the returned future must still finish
    // after the release.
    delete service;
    f.tasks->release();
    EXPECT_TRUE(finish(running));
}

TEST(AppUsageService, ChecksTheLiveSystemThroughItsProvider)
{
    ProviderContainer container;
    auto subscription = container.watch(appUsageServiceProvider);
    auto *service = subscription.get<AppUsageService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(finish(service->startMonitoring()));

    const AppUsageState &state = service->state();
    ASSERT_TRUE(state.securityStatus.has_value());
    EXPECT_GT(state.securityStatus->totalRunningTasks, 0);
    // The live list must contain this test process, matched by pid and executable name.
    const auto self = static_cast<quint32>(QCoreApplication::applicationPid());
    EXPECT_TRUE(std::any_of(state.runningTasks.begin(), state.runningTasks.end(), [&](const Task &task) {
        return task.pid == self && task.name == u"app_usage_service_test"_s;
    }));
}

int main(int argc, char **argv)
{
    // The event-loop waits and signals in these tests need an application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
