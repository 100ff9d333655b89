#include "Application.h"
#include "DesktopRoomScanRig.h"
#include "ExamService.h"
#include "FakeCamera.h"
#include "GrantingPermissionPlatform.h"
#include "LeaveTheShell.h"
#include "ManualClock.h"
#include "ScriptedMotionSource.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "features/app_control/AppControlProviders.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/launcher/screens/LauncherModel.h"
#include "features/roomscan/RoomscanProviders.h"
#include "features/roomscan/domain/ImuSensorService.h"
#include "features/roomscan/domain/RoomScannerService.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/ApiConfig.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

using Sensor = MotionSource::Sensor;

const QString demoExamTitle = u"آزمون خیاطی مقدماتی"_s; // the local service's exam under way

// The application's window at 600×900 in Persian, against the local exam
// service, with the devices a test machine lacks played by fakes: a camera
// with a front and a back lens, a desktop without motion sensors, a
// compressor that ends when the test says, a permission layer that grants
// everything and a VPN channel that answers. Time is virtual from the
// service's own present, so that its exam under way is under way here too.
class NarrowFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(videos.isValid());
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        QSettings().setValue(LauncherModel::downloadedKey, true);
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, tokens = new MemoryTokenStore);
        clock = new ManualClock(QDateTime::currentDateTimeUtc());
        container.overrideWith(clockProvider, clock);
        ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
        // Signed in: the start-up renews the session with the refresh token.
        const QJsonObject issued = service.issueTokens(ExamService::demoIdentifier);
        ASSERT_TRUE(storeToken(*tokens, TokenStore::accessTokenKey, issued.value(u"accessToken"_s).toString()));
        ASSERT_TRUE(storeToken(*tokens, TokenStore::refreshTokenKey, issued.value(u"refreshToken"_s).toString()));

        container.overrideWith(permissionPlatformProvider, new GrantingPermissionPlatform);
        // The VPN channel a desktop lacks: it starts, runs and stops.
        container.read(vpnServiceProvider)->setNativeHandler([](const QString &) {
            return std::optional<Result<QVariant>>(success(QVariant(true)));
        });

        rig.install(container, clock);
        // The waiting step's sensing beyond the camera: nothing on this machine.
        container.overrideWith(faceScannerServiceProvider, new SessionFaceScanner);
        container.overrideWith(faceVerifyProviderProvider, new SessionFaceModels);
        container.overrideWith(voiceVadProviderProvider, new SessionVoiceDetector);
        container.overrideWith(roomLivekitProviderProvider, new SessionLiveRoom);

        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        window->resize(600, 900);
        ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(600, 900); }));
        router = container.read(routerProvider);
        QObject::connect(router, &Router::stateChanged, router, [this] {
            const QString name = router->currentRouteName();
            if (routes.isEmpty() || routes.last() != name)
                routes.append(name);
        });
    }

    void TearDown() override
    {
        leaveTheShell(container, router);
        Translator::instance().setLocale(u"en_US"_s);
        ProviderContainer::setCurrent(nullptr);
    }

    // Virtual time in one-second steps, each reachability probe on the way
    // answered before time moves on (else the client counts itself offline).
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

    bool reaches(const QString &route)
    {
        return waitUntil([&] { return router->currentRouteName() == route; });
    }

    QQuickItem *find(const QString &name, QQuickItem *below = nullptr)
    {
        QQuickItem *found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return (found = findVisible(below ? below : window->contentItem(), name)) != nullptr;
        })) << name.toStdString();
        return found;
    }

    // A press by the mouse once the control takes it: enabled, and no page
    // transition around it (a stack view takes no press while it animates).
    void click(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(waitUntil([&] { return item->isEnabled() && !inTransition(item); }))
            << item->objectName().toStdString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        ASSERT_TRUE(window->contentItem()->contains(centre)) << item->objectName().toStdString();
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    static bool inTransition(QQuickItem *item)
    {
        for (QQuickItem *up = item; up; up = up->parentItem())
            if (up->inherits("QQuickStackView") && up->property("busy").toBool())
                return true;
        return false;
    }

    // A press by the keyboard, for controls scrolled out of view.
    void pressKey(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
    }

    // The narrow catalogue's row of an exam.
    QQuickItem *examRow(QQuickItem *item, const QString &title)
    {
        if (item->isVisible() && item->property("examIndex").isValid() && item->property("title") == title)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = examRow(child, title))
                return found;
        return nullptr;
    }

    // What reached the service, in order: the reports by type, and the room
    // video's upload.
    QStringList sessionTraffic() const
    {
        QStringList traffic;
        for (const QJsonValue request : service.requests()) {
            const QString path = request[u"path"_s].toString();
            if (path == u"/environment/user/reports"_s) {
                const QByteArray body = QByteArray::fromBase64(request[u"rawBody"_s].toString().toLatin1());
                traffic.append(QJsonDocument::fromJson(body)[u"type"_s].toString().toUpper());
            } else if (path.startsWith(u"/environment/room-verify-exam"_s)) {
                traffic.append(u"room upload"_s);
            }
        }
        return traffic;
    }

    MessageCatcher messages;
    ExamService service;
    ProviderContainer container;
    MemoryTokenStore *tokens = nullptr;
    ManualClock *clock = nullptr;
    DesktopRoomScanRig rig;
    FakeCameraBackend *&backend = rig.backend;
    ControlledCompressor *&compressor = rig.compressor;
    QTemporaryDir &videos = rig.videos;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
    QStringList routes;
};

} // namespace

TEST_F(NarrowFlowTest, FromTheCatalogueToTheQuestionsByTheRealButtons)
{
    // The catalogue: the exam under way, entered by its row.
    ASSERT_TRUE(reaches(u"home"_s)) << router->location().toStdString();
    routes = {router->currentRouteName()};
    QQuickItem *row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = examRow(window->contentItem(), demoExamTitle)) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return row->property("isActive").toBool(); }));
    click(row);

    // The commitment letter, read to its end.
    ASSERT_TRUE(reaches(u"/commitmentRoute"_s));
    QQuickItem *letter = find(u"commitmentList"_s);
    ASSERT_NE(letter, nullptr);
    QQuickItem *commit = find(u"commitmentButton"_s);
    ASSERT_NE(commit, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        letter->setProperty("contentY", letter->property("contentHeight").toReal() - letter->height());
        return commit->isEnabled();
    }));
    click(commit);

    // The permission step inside the exam shell: everything granted, the
    // usage access asked by its card's button.
    ASSERT_TRUE(reaches(u"/permissionRoute"_s));
    ASSERT_NE(find(u"examShell"_s), nullptr);
    QQuickItem *usage = find(u"permissionCard5"_s);
    ASSERT_NE(usage, nullptr);
    click(find(u"permissionAction"_s, usage));
    click(find(u"permissionContinue"_s));

    // The forbidden-app step over this machine's own check. Its tap goes on
    // only with a secure verdict, and then straight to the room scan; the
    // long press goes on to the exam detail whatever the verdict.
    ASSERT_TRUE(reaches(u"/appAnalyzerRoute"_s));
    QQuickItem *check = find(u"checkButton"_s);
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(waitUntil([&] { return check->isEnabled() && !inTransition(check); }));
    const QPoint centre = check->mapToScene(QPointF(check->width() / 2, check->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(reaches(u"/examDetailRoute"_s));
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);

    // The exam detail: the four confirmations, the candidate's once the
    // face pictures are in.
    ASSERT_TRUE(reaches(u"/examDetailRoute"_s));
    QQuickItem *detail = find(u"examDetailMobile"_s);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return detail->property("hasTemplates").toBool(); }));
    for (const QString &name : {u"examCheck"_s, u"candidateCheck"_s, u"environmentCheck"_s, u"programsCheck"_s}) {
        QQuickItem *box = findVisible(detail, name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        pressKey(box);
        EXPECT_TRUE(waitUntil([&] { return box->property("checked").toBool(); })) << name.toStdString();
    }
    click(find(u"nextButton"_s));

    // The room scan: no room key yet. The back camera opens half a second
    // after the page lets go of the one it finds; 15 s of recording, the
    // compression, the send.
    ASSERT_TRUE(reaches(u"/roomScannerRoute"_s));
    QQuickItem *start = find(u"startButton"_s);
    ASSERT_NE(start, nullptr);
    // Other half-second timers run too: time moves on until the camera is open.
    ASSERT_TRUE(waitUntil([&] {
        if (!start->property("loading").toBool())
            return true;
        advance(500);
        return false;
    }));
    EXPECT_EQ(backend->created.last()->description().id, u"back"_s);
    click(start);
    advance(16'000);
    ASSERT_TRUE(waitUntil([&] { return compressor->isRunning(); }));
    compressor->finish();
    // Where the room scan leads depends on the face key the session holds:
    // the service sends it over the socket once the face is verified. It
    // counts until its expiry, an hour from now.
    const QDateTime expiry = clock->nowUtc().addSecs(3600);
    service.environment("POST", u"emit"_s,
                        {{u"event"_s, u"exam_gen_key"_s},
                         {u"args"_s, QJsonArray{QJsonObject{{u"key"_s, u"face-key"_s},
                                                            {u"examId"_s, 101},
                                                            {u"type"_s, u"face"_s},
                                                            {u"status"_s, u"success"_s},
                                                            {u"expiredAt"_s, expiry.toString(Qt::ISODateWithMs)}}}}});
    ASSERT_TRUE(waitUntil([&] {
        const auto key = container.read(environmentSocketServiceProvider)->state().faceKey;
        return key.has_value();
    }));
    click(find(u"sendButton"_s));

    // The waiting step: the first poll 10 s after its start-up finds both
    // keys successful (the room's since the upload); its button starts the exam.
    ASSERT_TRUE(reaches(u"/waitingPageMobileRoute"_s));
    QQuickItem *wait = find(u"waitingButton"_s);
    ASSERT_NE(wait, nullptr);
    EXPECT_FALSE(wait->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return clock->activeIntervals().contains(10'000); }));
    advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return wait->property("text").toString() == u"ورود به آزمون"_s; }));
    click(wait);

    ASSERT_TRUE(reaches(u"/examQuestionRoute"_s));
    ASSERT_NE(find(u"examQuestionMobile"_s), nullptr);
    EXPECT_NE(find(u"examShell"_s), nullptr);

    EXPECT_EQ(routes, (QStringList{u"home"_s, u"/commitmentRoute"_s, u"/permissionRoute"_s, u"/appAnalyzerRoute"_s,
                                   u"/examDetailRoute"_s, u"/roomScannerRoute"_s, u"/waitingPageMobileRoute"_s,
                                   u"/examQuestionRoute"_s}));
    ASSERT_TRUE(waitUntil([&] { return sessionTraffic().size() >= 3; }));
    EXPECT_EQ(sessionTraffic(), (QStringList{u"EXAM_ENTERED"_s, u"room upload"_s, u"EXAM_STARTED"_s}));
    // The forbidden-app step's device check may warn about what this machine
    // hides (its manufacturer); the screens themselves must not warn.
    EXPECT_EQ(messages.warnings().filter(u"qml"_s, Qt::CaseInsensitive).join(u"\n"_s).toStdString(), "");
}
