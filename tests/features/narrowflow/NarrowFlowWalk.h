#pragma once

#include "Application.h"
#include "DesktopRoomScanRig.h"
#include "ExamService.h"
#include "FakeCamera.h"
#include "GrantingPermissionPlatform.h"
#include "LeaveTheShell.h"
#include "ManualClock.h"
#include "RouteLog.h"
#include "TestSupport.h"
#include "VpnChannel.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "features/app_control/AppControlProviders.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/launcher/screens/LauncherModel.h"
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
#include <QTest>

#include <gtest/gtest.h>

namespace exam::testing {

// The narrow-window exam path as an examinee walks it, by the real buttons:
// the application's window at 600×900 in Persian, against the local exam
// service, with the devices a test machine lacks played by fakes: a camera
// with a front and a back lens, a desktop without motion sensors, a
// permission layer that grants everything and a VPN channel that answers.
// The room scan's compressor is the controlled one unless a test installs
// the room scan otherwise (installRoomScan). Time is virtual from the
// service's own present, so that its exam under way is under way here too.
// Shared by the Linux test and the Windows build's test under Wine.
class NarrowFlowWalk : public ::testing::Test
{
protected:
    // The local service's exam under way.
    static inline const QString demoExamTitle = QStringLiteral("آزمون خیاطی مقدماتی");

    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(rig.videos.isValid());
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        QSettings().setValue(LauncherModel::downloadedKey, true);
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, tokens = new MemoryTokenStore);
        clock = new ManualClock(QDateTime::currentDateTimeUtc());
        container.overrideWith(clockProvider, clock);
        ASSERT_TRUE(Translator::instance().setLocale(QStringLiteral("fa_IR")));
        // Signed in: the start-up renews the session with the refresh token.
        const QJsonObject issued = service.issueTokens(ExamService::demoIdentifier);
        ASSERT_TRUE(
            storeToken(*tokens, TokenStore::accessTokenKey, issued.value(QStringLiteral("accessToken")).toString()));
        ASSERT_TRUE(
            storeToken(*tokens, TokenStore::refreshTokenKey, issued.value(QStringLiteral("refreshToken")).toString()));

        installPermissions();
        // The VPN channel a desktop lacks: it starts, runs and stops.
        installVpnChannel(container,
                          [](const QString &) { return std::optional<Result<QVariant>>(success(QVariant(true))); });

        ASSERT_NO_FATAL_FAILURE(installRoomScan());
        installFaceScanner();
        // The waiting step's sensing beyond the camera: nothing on this machine.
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
        routeLog.watch(router);
    }

    void TearDown() override
    {
        leaveTheShell(container, router);
        Translator::instance().setLocale(QStringLiteral("en_US"));
        ProviderContainer::setCurrent(nullptr);
    }

    // The camera and microphone permissions: all granted.
    virtual void installPermissions()
    {
        container.overrideWith(permissionPlatformProvider, new GrantingPermissionPlatform);
    }

    // The room scan's devices: the fakes with the controlled compressor.
    virtual void installRoomScan() { rig.install(container, clock); }

    // The waiting step's face scanner on the front camera: none.
    virtual void installFaceScanner() { container.overrideWith(faceScannerServiceProvider, new SessionFaceScanner); }

    // The walk shows the step `name` (for a test that takes screenshots).
    virtual void showing(const QString &name) { Q_UNUSED(name) }

    // From the catalogue to the room scan page with the back camera open:
    // the exam under way entered by its row, the commitment letter read to
    // its end, every permission granted, the forbidden-app step passed by
    // its long press, and the exam detail's four confirmations.
    void walkToTheRoomScan()
    {
        ASSERT_TRUE(reaches(QStringLiteral("home"))) << router->location().toStdString();
        routes = {router->currentRouteName()};
        QQuickItem *row = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (row = examRow(window->contentItem(), demoExamTitle)) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return row->property("isActive").toBool(); }));
        click(row);

        ASSERT_TRUE(reaches(QStringLiteral("/commitmentRoute")));
        QQuickItem *letter = find(QStringLiteral("commitmentList"));
        ASSERT_NE(letter, nullptr);
        QQuickItem *commit = find(QStringLiteral("commitmentButton"));
        ASSERT_NE(commit, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            letter->setProperty("contentY", letter->property("contentHeight").toReal() - letter->height());
            return commit->isEnabled();
        }));
        click(commit);

        // The permission step inside the exam shell: everything granted, the
        // usage access asked by its card's button.
        ASSERT_TRUE(reaches(QStringLiteral("/permissionRoute")));
        ASSERT_NE(find(QStringLiteral("examShell")), nullptr);
        QQuickItem *usage = find(QStringLiteral("permissionCard5"));
        ASSERT_NE(usage, nullptr);
        click(find(QStringLiteral("permissionAction"), usage));
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("permissionContinue"))->isEnabled(); }));
        showing(QStringLiteral("1-permissions"));
        click(find(QStringLiteral("permissionContinue")));

        // The forbidden-app step over this machine's own check. Its tap goes
        // on only with a secure verdict, and then straight to the room scan;
        // the long press goes on to the exam detail whatever the verdict.
        ASSERT_TRUE(reaches(QStringLiteral("/appAnalyzerRoute")));
        QQuickItem *check = find(QStringLiteral("checkButton"));
        ASSERT_NE(check, nullptr);
        ASSERT_TRUE(waitUntil([&] { return check->isEnabled() && !inTransition(check); }));
        showing(QStringLiteral("2-forbidden-apps"));
        const QPoint centre = check->mapToScene(QPointF(check->width() / 2, check->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(reaches(QStringLiteral("/examDetailRoute")));
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);

        // The exam detail: the four confirmations, the candidate's once the
        // face pictures are in.
        ASSERT_TRUE(reaches(QStringLiteral("/examDetailRoute")));
        QQuickItem *detail = find(QStringLiteral("examDetailMobile"));
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(waitUntil([&] { return detail->property("hasTemplates").toBool(); }));
        for (const QString &name : {QStringLiteral("examCheck"), QStringLiteral("candidateCheck"),
                                    QStringLiteral("environmentCheck"), QStringLiteral("programsCheck")}) {
            QQuickItem *box = findVisible(detail, name);
            ASSERT_NE(box, nullptr) << name.toStdString();
            pressKey(box);
            EXPECT_TRUE(waitUntil([&] { return box->property("checked").toBool(); })) << name.toStdString();
        }
        showing(QStringLiteral("3-exam-detail"));
        click(find(QStringLiteral("nextButton")));

        // The room scan: no room key yet. The back camera opens half a second
        // after the page lets go of the one it finds; other half-second
        // timers run too, so time moves on until the camera is open.
        ASSERT_TRUE(reaches(QStringLiteral("/roomScannerRoute")));
        QQuickItem *start = find(QStringLiteral("startButton"));
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            if (!start->property("loading").toBool())
                return true;
            advance(500);
            return false;
        }));
        if (rig.backend)
            EXPECT_EQ(rig.backend->created.last()->description().id, QStringLiteral("back"));
    }

    // 15 s of recording from the start button; the compression follows.
    void recordTheRoom()
    {
        click(find(QStringLiteral("startButton")));
        advance(16'000);
    }

    // Once the compression is done, the video sent. Where the room scan leads
    // depends on the face key the session holds: the service sends it over
    // the socket once the face is verified. It counts until its expiry, an
    // hour from now.
    void sendTheRoomScan()
    {
        const QDateTime expiry = clock->nowUtc().addSecs(3600);
        service.environment(
            "POST", QStringLiteral("emit"),
            {{QStringLiteral("event"), QStringLiteral("exam_gen_key")},
             {QStringLiteral("args"),
              QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("face-key")},
                                     {QStringLiteral("examId"), 101},
                                     {QStringLiteral("type"), QStringLiteral("face")},
                                     {QStringLiteral("status"), QStringLiteral("success")},
                                     {QStringLiteral("expiredAt"), expiry.toString(Qt::ISODateWithMs)}}}}});
        ASSERT_TRUE(waitUntil([&] {
            const auto key = container.read(environmentSocketServiceProvider)->state().faceKey;
            return key.has_value();
        }));
        click(find(QStringLiteral("sendButton")));
    }

    // The waiting step, its button waiting for the keys' first poll.
    void reachTheWaitingStep()
    {
        ASSERT_TRUE(reaches(QStringLiteral("/waitingPageMobileRoute")));
        QQuickItem *wait = find(QStringLiteral("waitingButton"));
        ASSERT_NE(wait, nullptr);
        EXPECT_FALSE(wait->isEnabled());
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
            const QString path = request[QStringLiteral("path")].toString();
            if (path == QStringLiteral("/environment/user/reports")) {
                const QByteArray body = QByteArray::fromBase64(
                    request[QStringLiteral("rawBody")].toString().toLatin1());
                traffic.append(QJsonDocument::fromJson(body)[QStringLiteral("type")].toString().toUpper());
            } else if (path.startsWith(QStringLiteral("/environment/room-verify-exam"))) {
                traffic.append(QStringLiteral("room upload"));
            }
        }
        return traffic;
    }

    // The screens' own warnings. The forbidden-app step's device check may
    // warn about what this machine hides (its manufacturer); the screens
    // themselves must not warn.
    QString qmlWarnings() const
    {
        return messages.warnings().filter(QStringLiteral("qml"), Qt::CaseInsensitive).join(QLatin1Char('\n'));
    }

    MessageCatcher messages;
    ExamService service;
    ProviderContainer container;
    MemoryTokenStore *tokens = nullptr;
    ManualClock *clock = nullptr;
    DesktopRoomScanRig rig;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
    RouteLog routeLog;
    QStringList &routes = routeLog.routes;
};

} // namespace exam::testing
