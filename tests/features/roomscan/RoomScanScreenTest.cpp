#include "Application.h"
#include "DesktopRoomScanRig.h"
#include "ExamService.h"
#include "FakeCamera.h"
#include "LayoutCheck.h"
#include "ManualClock.h"
#include "ScriptedMotionSource.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/roomscan/RoomscanProviders.h"
#include "features/roomscan/domain/ImuSensorService.h"
#include "features/roomscan/domain/RoomScannerService.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/ApiConfig.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using exam::testing::ControlledCompressor;
using exam::testing::DesktopRoomScanRig;
using exam::testing::ExamService;
using exam::testing::FakeCameraBackend;
using exam::testing::findVisible;
using exam::testing::ManualClock;
using exam::testing::ScriptedMotionSource;
using exam::testing::waitUntil;

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

using Sensor = MotionSource::Sensor;

class RoomScanScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(videos.isValid());
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, new MemoryTokenStore);
        container.overrideWith(clockProvider, clock);
        // The shell around the page starts no exam session of its own here.
        container.overrideWith(examShellSessionProvider, new ExamShellSession({}));
        Translator::instance().initialise();
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        ASSERT_TRUE(exam::testing::storeToken(*container.read(tokenStoreProvider), TokenStore::accessTokenKey, token));

        rig.install(container, clock);
    }

    void selectExam(std::optional<qint64> id)
    {
        ExamModel exam;
        exam.id = id;
        container.read(examProviderProvider)->selectExam(exam);
    }

    void show(int width)
    {
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        window->resize(width, 900);
        ASSERT_TRUE(waitUntil([&] { return window->width() == width; }));
        container.read(routerProvider)->go(u"/home/roomScannerRoute"_s);
    }

    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }
    bool shown(const QString &name) const { return findVisible(window->contentItem(), name) != nullptr; }
    QString textOf(const QString &name) { return find(name) ? find(name)->property("text").toString() : QString(); }
    void click(QQuickItem *item) { ASSERT_TRUE(item && QMetaObject::invokeMethod(item, "clicked")); }
    QStringList qmlWarnings() const { return messages.warnings().filter(u"qml"_s, Qt::CaseInsensitive); }

    // Moves virtual time on in one-second steps, letting each reachability
    // probe that starts on the way get its real answer before time moves on
    // (else the client would count itself offline and hold the upload).
    void advance(int ms)
    {
        for (int left = ms; left > 0; left -= 1000) {
            clock->advance(std::min(left, 1000));
            waitUntil([this] {
                return !container.exists(connectivityProviderProvider)
                       || !container.read(connectivityProviderProvider)->isProbing();
            });
        }
    }

    // From the page's opening to a compressed video ready to send.
    void scanToSend()
    {
        QQuickItem *start = find(u"startButton"_s);
        ASSERT_NE(start, nullptr);
        // The page lets go of the camera it finds, and opens the back camera
        // half a second later; until then the start does nothing.
        ASSERT_TRUE(waitUntil([&] { return clock->activeIntervals().contains(500); }));
        EXPECT_TRUE(start->property("loading").toBool());
        advance(500);
        ASSERT_TRUE(waitUntil([&] { return !start->property("loading").toBool(); }));
        EXPECT_EQ(backend->created.last()->description().id, u"back"_s);
        EXPECT_EQ(textOf(u"countdown"_s), u"۰۰:۱۵"_s);
        EXPECT_EQ(start->property("text").toString(), u"شروع اسکن محیط"_s);

        click(start);
        EXPECT_EQ(start->property("text").toString(), u"در حال اسکن محیط"_s);
        EXPECT_NE(find(u"turnArrow"_s), nullptr);
        // Without sensors the page says so, and the recording goes on.
        EXPECT_EQ(textOf(u"sensorProblem"_s), Translator::instance().t(u"roomScan.noMotionSensors"_s));
        advance(10000);
        EXPECT_EQ(textOf(u"countdown"_s), u"۰۰:۰۵"_s);
        advance(5000);
        EXPECT_EQ(textOf(u"countdown"_s), u"۰۰:۰۰"_s);
        EXPECT_FALSE(compressor->isRunning());
        // The scan stops one tick later and compresses.
        advance(1000);
        ASSERT_TRUE(waitUntil([&] { return compressor->isRunning(); }));
        EXPECT_EQ(textOf(u"compressionText"_s), u"در حال فشرده‌سازی"_s);
        EXPECT_TRUE(shown(u"rescanButton"_s));
        EXPECT_FALSE(shown(u"sendButton"_s));
        compressor->finish();
        EXPECT_EQ(textOf(u"compressionText"_s), u"فشرده‌سازی کامل شد"_s);
        ASSERT_NE(find(u"sendButton"_s), nullptr);
    }

    exam::testing::MessageCatcher messages;
    ExamService service;
    ProviderContainer container;
    ManualClock *clock = new ManualClock;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    DesktopRoomScanRig rig;
    FakeCameraBackend *&backend = rig.backend;
    ControlledCompressor *&compressor = rig.compressor;
    QTemporaryDir &videos = rig.videos;
};

} // namespace

// The whole page at 600 pixels on a desktop without motion sensors: the
// countdown, the compression, the send, and on to the next step; the sent
// video leaves the disk.
TEST_F(RoomScanScreenTest, ScanCompressSendAndGoOn)
{
    selectExam(42);
    show(600);
    ASSERT_NE(find(u"roomScanner"_s), nullptr);
    scanToSend();
    click(find(u"sendButton"_s));
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(u"/environment/room-verify-exam"_s).size() == 1; }));
    Router *router = container.read(routerProvider);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/verifyfaceRoute"_s; }))
        << router->currentRouteName().toStdString() << " " << router->location().toStdString();
    EXPECT_TRUE(QDir(videos.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// The camera's area takes the page at both sizes, inside the window, and
// every control is drawn at its full height: before the scan (the start)
// and once the video is ready (the rescan, the send and its cancel).
TEST_F(RoomScanScreenTest, CameraTakesThePageAndControlsTheirHeightAtBothSizes)
{
    selectExam(42);
    show(600);
    ASSERT_NE(find(u"roomScanner"_s), nullptr);
    const exam::testing::MainContent cameraArea[] = {{u"cameraArea"_s, 0.3, 0.4}, {u"cameraArea"_s, 0.8, 0.4}};
    const auto checkBothSizes = [&] {
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(exam::testing::layoutSizes[i].width());
            ASSERT_TRUE(exam::testing::showAt(*window, exam::testing::layoutSizes[i]));
            EXPECT_TRUE(exam::testing::layoutFits(*window, cameraArea[i]));
        }
    };
    checkBothSizes();
    ASSERT_TRUE(exam::testing::showAt(*window, exam::testing::layoutSizes[1]));
    scanToSend();
    checkBothSizes();
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// A failed send shows its text and keeps the video for another try; the
// rescan brings the start back.
TEST_F(RoomScanScreenTest, FailedSendShowsItsTextAndRescanStartsAgain)
{
    selectExam(std::nullopt);
    show(600);
    scanToSend();
    click(find(u"sendButton"_s));
    EXPECT_EQ(textOf(u"snackBarMessage"_s), u"Exam ID is not set."_s);
    EXPECT_TRUE(shown(u"sendButton"_s));
    EXPECT_TRUE(service.requestsTo(u"/environment/room-verify-exam"_s).isEmpty());

    click(find(u"rescanButton"_s));
    EXPECT_EQ(textOf(u"countdown"_s), u"۰۰:۱۵"_s);
    EXPECT_NE(find(u"startButton"_s), nullptr);
    EXPECT_FALSE(shown(u"sendButton"_s));
    EXPECT_TRUE(QDir(videos.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// A send under way: a second press sends nothing more; the cancel ends it
// with its text and keeps the video; the next send takes a fresh cancel
// token, so the cancelled one does not end it too, and goes on.
TEST_F(RoomScanScreenTest, CancelEndsTheSendAndTheNextSendGoesThrough)
{
    const QString path = u"/environment/room-verify-exam"_s;
    // The first upload gets no answer until the test has cancelled it.
    service.addScenario({{"method", "POST"}, {"path", path}, {"delayMs", 600'000}, {"times", 1}});
    selectExam(42);
    show(600);
    scanToSend();
    QQuickItem *send = find(u"sendButton"_s);
    ASSERT_NE(send, nullptr);
    click(send);
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(path).size() == 1; }));
    EXPECT_TRUE(send->property("text").toString().startsWith(u"در حال ارسال ("_s))
        << send->property("text").toString().toStdString();
    QQuickItem *cancel = find(u"cancelSendButton"_s);
    ASSERT_NE(cancel, nullptr);
    click(send);

    click(cancel);
    EXPECT_EQ(textOf(u"snackBarMessage"_s), Translator::instance().t(u"errors.cancelled"_s));
    ASSERT_TRUE(waitUntil([&] { return send->property("text").toString() == u"ارسال و ادامه"_s; }));
    EXPECT_FALSE(QDir(videos.path()).entryList(QDir::Files).isEmpty());

    click(send);
    Router *router = container.read(routerProvider);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/verifyfaceRoute"_s; }))
        << router->currentRouteName().toStdString();
    // The press during the first send sent nothing of its own.
    EXPECT_EQ(service.requestsTo(path).size(), 2);
    EXPECT_TRUE(QDir(videos.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// A desktop without a camera: the page says why, and its start neither
// waits for ever nor starts a scan.
TEST_F(RoomScanScreenTest, NoCameraIsSaidAndTheStartStaysOff)
{
    backend->cameras.clear();
    selectExam(42);
    show(600);
    ASSERT_TRUE(waitUntil([&] { return clock->activeIntervals().contains(500); }));
    advance(500);
    EXPECT_EQ(textOf(u"cameraError"_s), Translator::instance().t(u"roomScan.cameraUnavailable"_s));
    QQuickItem *start = find(u"startButton"_s);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->property("loading").toBool());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(qmlWarnings(), QStringList());
}

// The application's registration binds the session's room scanner to the
// room scan feature's own.
TEST(RoomScanBindingTest, SessionRoomScannerIsTheRoomScanner)
{
    ProviderContainer container;
    container.overrideWith(motionSourceProvider, new ScriptedMotionSource);
    ProviderSubscription held = container.watch(roomScannerServiceProvider);
    EXPECT_NE(qobject_cast<RoomScannerService *>(held.object()), nullptr);
}
