/*
 * Drives the real QML pages of the forbidden-app check and the waiting step in a 600×900 window,
 * with the app's provider container rewired for the test. SetUp issues a demo access token from
 * the in-process ExamService and stores it. It swaps the camera, face, voice and room ports for
 * their session variants. It builds the security checker and the app-usage service over one
 * FixedTaskManager that reports four processes. show creates the engine and window once per test
 * and then routes, while find and textOf poll until a visible item with that name appears. Tests
 * count listings and service requests, advance the container's clock to drive polling, and end by
 * requiring that no QML warning was caught.
 */
#include "Application.h"
#include "FixedTaskManager.h"
#include "LayoutCheck.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "features/app_control/AppControlProviders.h"
#include "features/app_control/domain/AppUsageService.h"
#include "features/app_control/domain/SecurityChecker.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The forbidden-app and waiting pages in a 600×900 window: the narrow
// layout, right to left, failing on any QML warning.
class NarrowStepScreensTest : public ::testing::Test
{
protected:
    // The container is made current, the token stored and every override installed before show
    // creates the engine. The pages are therefore built after the replacements are in place.
    void SetUp() override
    {
        // Stops the test at once if the in-process service could not start.
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        ProviderContainer &c = env->container;
        ProviderContainer::setCurrent(&c);
        Translator::instance().initialise();
        // The access token comes from the service's own demo login, so requests the pages make
        // carry a token the service accepts.
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, token));
        // No device on the test machine: the session's "nothing there" ports.
        c.overrideWith(cameraServiceProvider, new SessionCamera);
        c.overrideWith(faceScannerServiceProvider, new SessionFaceScanner);
        c.overrideWith(faceVerifyProviderProvider, new SessionFaceModels);
        c.overrideWith(voiceVadProviderProvider, new SessionVoiceDetector);
        c.overrideWith(roomLivekitProviderProvider, new SessionLiveRoom);
        // One shared manager backs both the checker and the app-usage service. Its listing counter
        // therefore sees every check either one runs. The first test expects cards for pids 100 to
        // 103, one per listed name.
        tasks = std::make_shared<FixedTaskManager>(
            QStringList{u"chrome.exe"_s, u"cmd.exe"_s, u"svchost.exe"_s, u"anydesk.exe"_s});
        // The manufacturer callback always succeeds with a fixed string, so the verdict depends
        // only on the listed processes.
        c.overrideWith(examRiskLevelProviderProvider,
                       new SecurityChecker(TaskManager(tasks), [] { return success(u"Dell Inc."_s); }));
        // The app-usage service reuses the checker just placed in the container and the same task
        // list. Its text lambda returns the key unchanged and ignores its second argument.
        c.overrideWith(appUsageServiceProvider,
                       new AppUsageService(acquire(c, examRiskLevelProviderProvider), TaskManager(tasks),
                                           [](const QString &key, const QString &) { return key; }));
    }

    // The pages are destroyed first, while the container is still current. The current pointer is
    // cleared afterwards so the next test starts without it.
    void TearDown() override
    {
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
    }

    Router *router() { return env->container.read(routerProvider); }

    // The window is created only on the first call. Later calls just route. The test waits until
    // the window reports its new size, so the narrow layout is in effect before any page loads.
    void show(const QString &location)
    {
        if (!window) {
            engine = std::make_unique<QQmlApplicationEngine>();
            Application::loadRoot(*engine);
            ASSERT_EQ(engine->rootObjects().size(), 1);
            window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
            window->resize(600, 900);
            ASSERT_TRUE(waitUntil([&] { return window->width() == 600 && window->height() == 900; }));
        }
        router()->go(location);
    }

    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        // Returns null if no visible item with that name appears before waitUntil gives up.
        // Callers assert on the result or pass it on.
        waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }
    QString textOf(const QString &name)
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    // Only caught warnings that mention "qml", in any letter case, count against the pages.
    QStringList qmlWarnings() const { return messages.warnings().filter(u"qml"_s, Qt::CaseInsensitive); }

    MessageCatcher messages;
    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::shared_ptr<FixedTaskManager> tasks;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};

} // namespace

// The check runs on entry: the summary, one card per process, the programs
// to close by class. A tap on an unsafe verdict checks again and stays; a
// long press goes on to the exam detail whatever the verdict.
TEST_F(NarrowStepScreensTest, ForbiddenAppListShowsTheCheckAndItsButtonRules)
{
    // Entering the route starts a check on its own, without any tap.
    show(u"/home/appAnalyzerRoute"_s);
    ASSERT_NE(find(u"forbiddenAppList"_s), nullptr);
    ASSERT_NE(find(u"summaryCard"_s), nullptr);
    // The expected texts are the translated strings. Counts are shown in Persian digits, and the
    // apps count reads zero while four tasks are listed.
    EXPECT_EQ(textOf(u"appCount"_s), u"۰"_s);
    EXPECT_EQ(textOf(u"securityValue"_s), u"ناامن"_s);
    EXPECT_EQ(textOf(u"lastUpdate"_s), u"آخرین بروزرسانی: هم اکنون"_s);
    for (quint32 pid : {100u, 101u, 102u, 103u})
        EXPECT_NE(find(u"taskCard_"_s + QString::number(pid)), nullptr) << pid;
    // The first close section holds the suspicious programs, matching the order the rules give
    // sections.
    QQuickItem *firstSection = find(u"closeSection_0"_s);
    ASSERT_NE(firstSection, nullptr);
    EXPECT_EQ(findVisible(firstSection, u"sectionTitle"_s)->property("text").toString(),
              u"برنامه\u200cهای مشکوک — فوراً ببندید"_s);
    QQuickItem *button = find(u"checkButton"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), u"بررسی اپلیکیشن های باز"_s);
    EXPECT_EQ(tasks->listings.load(), 2); // one check: the list and the verdict

    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    // A tap on a not-secure verdict runs one more full check, which means two more listings, and
    // leaves the route unchanged. The route name is its last segment, without the /home prefix.
    ASSERT_TRUE(waitUntil([&] { return tasks->listings.load() == 4; }));
    EXPECT_EQ(router()->currentRouteName(), u"/appAnalyzerRoute"_s);

    // A long press leaves for the exam detail whatever the verdict is.
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "pressAndHold"));
    EXPECT_TRUE(waitUntil([&] { return router()->currentRouteName() == u"/examDetailRoute"_s; }));
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// The process list takes the page and its button is drawn at its theme height.
TEST_F(NarrowStepScreensTest, ForbiddenAppListFitsTheWindowAtBothSizes)
{
    show(u"/home/appAnalyzerRoute"_s);
    // Waiting for the first card makes sure the list is filled before its layout is measured at
    // each size.
    ASSERT_NE(find(u"taskCard_100"_s), nullptr);
    for (const QSize size : layoutSizes) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(showAt(*window, size));
        // The list is checked at every size that layoutSizes gives, after showAt has resized the
        // window to it.
        EXPECT_TRUE(layoutFits(*window, {u"forbiddenAppList"_s, 0.8, 0.5}));
    }
}

// The keys as the page shows them after a poll, the sheet about the three
// chances, and the sheet of a start the server refuses.
TEST_F(NarrowStepScreensTest, WaitingPageShowsTheKeysAndItsSheets)
{
    ExamModel ended;
    ended.id = 104; // its attempt has ended: the server refuses to start it
    env->container.read(examProviderProvider)->selectExam(ended);
    // Scripts the key response to face success and room failure with two trials and a suggestion.
    // By the rules this gives TrialLimit on a press and a room title of 2+1=3, shown as 3/3.
    service.environment(
        "POST", u"key-script"_s,
        {{u"face"_s, QJsonObject{{u"status"_s, u"success"_s}}},
         {u"room"_s, QJsonObject{{u"status"_s, u"failure"_s}, {u"trialCount"_s, 2}, {u"suggestions"_s, u"کم نور"_s}}}});
    show(u"/home/waitingPageMobileRoute"_s);
    ASSERT_NE(find(u"waitingPageMobile"_s), nullptr);
    QQuickItem *button = find(u"waitingButton"_s);
    ASSERT_NE(button, nullptr);
    // No poll has run yet, so there are no keys. The button is disabled and shows the wait label.
    EXPECT_FALSE(button->property("enabled").toBool());
    EXPECT_EQ(button->property("text").toString(), u"منتظر بمانید"_s);

    auto pollOnce = [&] {
        // Once the start-up has finished, the poll waits for its first 10 s.
        ASSERT_TRUE(waitUntil([&] { return env->clock->activeIntervals().contains(10'000); }));
        // Requests are counted before the clock advances, so a request made earlier is not
        // mistaken for the one this poll triggers.
        const qsizetype before = service.requestsTo(u"/environment/user/gen-keys/"_s).size();
        env->advance(10'000);
        ASSERT_TRUE(waitUntil([&] { return service.requestsTo(u"/environment/user/gen-keys/"_s).size() > before; }));
    };
    pollOnce();
    // After one poll both keys exist, which is all that canPress needs to enable the button.
    ASSERT_TRUE(waitUntil([&] { return button->property("enabled").toBool(); }));
    QQuickItem *room = find(u"roomRow"_s);
    ASSERT_NE(room, nullptr);
    QQuickItem *subtitle = findVisible(room, u"keySubtitle"_s);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->property("text").toString(), u"کم نور"_s);
    // The room's failure suggestion becomes its subtitle, and the room mark reads refused while
    // the face mark reads approved.
    EXPECT_EQ(findVisible(room, u"keyTitle"_s)->property("text").toString(), u"بررسی محیط(۳/۳)"_s);
    EXPECT_NE(findVisible(room, u"keyRefused"_s), nullptr);
    EXPECT_NE(findVisible(find(u"faceRow"_s), u"keyApproved"_s), nullptr);

    // At the trial limit, a press opens the sheet about the three chances.
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    EXPECT_EQ(
        textOf(u"trialLimitText"_s),
        u"شما تنها 3 بار فرصت دارید که محیط خود را اسکن کنید.شما باید منتظر بمانید تا نتیجه بررسی محیط شما اعلام شود."_s);

    // The next poll returns two successful keys, so the label turns to the enter text and a press
    // means Start.
    service.environment(
        "POST", u"key-script"_s,
        {{u"face"_s, QJsonObject{{u"status"_s, u"success"_s}}}, {u"room"_s, QJsonObject{{u"status"_s, u"success"_s}}}});
    pollOnce();
    ASSERT_TRUE(waitUntil([&] { return button->property("text").toString() == u"ورود به آزمون"_s; }));
    // The server refuses to start this exam, so the press opens the refusal sheet and the route
    // stays on the waiting page.
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    EXPECT_EQ(textOf(u"startRefusedText"_s), u"لطفا منتظر بمانید تا مجوز ورود به آزمون صادر شود."_s);
    EXPECT_EQ(router()->currentRouteName(), u"/waitingPageMobileRoute"_s);
    EXPECT_EQ(qmlWarnings(), QStringList());
}
