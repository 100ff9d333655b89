#include "Application.h"
#include "HeldProfileRepository.h"
#include "LayoutCheck.h"
#include "ManualClock.h"
#include "PhoneStandIn.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "core/time/ServerClock.h"
#include "core/time/SystemClock.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/data/PairingKey.h"
#include "features/verify/data/QrFrameDecoder.h"
#include "features/verify/domain/ExamShellSession.h"
#include "features/verify/domain/QrCamera.h"
#include "features/verify/domain/WebSocketServer.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using exam::testing::findVisible;
using exam::testing::shown;
using exam::testing::shownItems;
using exam::testing::waitUntil;

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

class FakeQrCamera : public QrCamera
{
public:
    bool present = false;
    int starts = 0;
    bool available() const override { return present; }
    void refresh() override {}
    void start(QVideoSink *) override { ++starts; }
    void stop() override {}
};

class PairingScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, new MemoryTokenStore);
        // The narrow exam shell runs no proctoring session here.
        container.overrideWith(examShellSessionProvider, new ExamShellSession({}));
        exams = new ExamProvider({}, std::make_shared<ServerClock>(&deviceClock));
        container.overrideWith(examProviderProvider, exams);
        profile = new ProfileProvider(&users, &clock);
        container.overrideWith(profileProviderProvider, profile);
        camera = new FakeQrCamera;
        container.overrideWith(qrCameraProvider, camera);

        jwk = PairingKey::generateJwk();
        WebSocketServer::Environment environment;
        environment.port = 0;
        environment.key = [key = jwk] { return PairingKey::fromJwk(key); };
        environment.addresses = [] { return QStringList{u"127.0.0.1"_s}; };
        environment.userName = [] { return u"examinee"_s; };
        server = new WebSocketServer(&clock, container.read(routerProvider), profile, exams, environment);
        container.overrideWith(webSocketServerProvider, server);

        Translator::instance().initialise();
        ASSERT_TRUE(
            exam::testing::storeToken(*container.read(tokenStoreProvider), TokenStore::accessTokenKey, u"token"_s));
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        router = container.read(routerProvider);
    }

    void show(const QString &location, int width, int height = 800)
    {
        window->resize(width, height);
        ASSERT_TRUE(waitUntil([&] { return window->width() == width && window->height() == height; }));
        router->go(location);
    }

    void settle() { EXPECT_TRUE(exam::testing::nextFrames(*window, 1)); }

    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }

    void clickAtCentre(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    exam::testing::MessageCatcher messages;
    ProviderContainer container;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
    exam::testing::ManualClock clock{QDateTime::fromMSecsSinceEpoch(1765000000000LL, Qt::UTC)};
    SystemClock deviceClock;
    HeldProfileRepository users;
    ExamProvider *exams = nullptr;
    ProfileProvider *profile = nullptr;
    FakeQrCamera *camera = nullptr;
    WebSocketServer *server = nullptr;
    QByteArray jwk;
};

TEST_F(PairingScreensTest, PagesShowAtBothWidthsWithoutWarnings)
{
    users.release(7);
    struct Case
    {
        const char *location;
        int width;
        const char *page;
    };
    const Case cases[] = {
        {"/home/verifyMobileRoute", 1280, "verifyMobilePage"},
        {"/home/verifyMobileRoute", 600, "verifyMobilePage"},
        {"/home/confirmationWithMobileDesktopRoute", 1280, "qrcodeDesktopSyncPage"},
        {"/home/confirmationWithMobileDesktopRoute", 600, "qrcodeDesktopSyncPage"},
        {"/home/preStartExamRoute", 1280, "preStartExamWarningPage"},
        {"/home/preStartExamRoute", 600, "preStartExamWarningMobilePage"},
        {"/home/scanQrRoute", 1280, "scanQrNoCamera"},
        {"/home/scanQrRoute", 600, "scanQrNoCamera"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.location) + " at " + std::to_string(c.width));
        show(QString::fromLatin1(c.location), c.width);
        EXPECT_NE(find(QString::fromLatin1(c.page)), nullptr);
        settle();
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The pre-start page picks its layout by the window's width: from 701 to
// 800 pixels the desktop frame's rail leaves the page itself narrower than
// the breakpoint, and the window is wide all the same. Each case comes from
// another step and looks only at the page of the current step, once the
// step it came from has gone.
TEST_F(PairingScreensTest, PreStartPageFollowsTheWindowWidth)
{
    users.release(7);
    const QString widePage = u"preStartExamWarningPage"_s;
    const QString narrowPage = u"preStartExamWarningMobilePage"_s;
    struct Case
    {
        int width;
        bool wide;
    };
    const Case cases[] = {{1280, true}, {801, true}, {800, true}, {750, true}, {701, true}, {700, false}, {600, false}};
    auto currentPage = [&]() -> QQuickItem * {
        if (!shownItems(window->contentItem(), u"verifyMobilePage"_s).isEmpty())
            return nullptr;
        const QList<QQuickItem *> pages = shownItems(window->contentItem(), u"basePreStartExamWarningPage"_s);
        return pages.size() == 1 ? pages.first() : nullptr;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        show(u"/home/verifyMobileRoute"_s, c.width);
        ASSERT_NE(find(u"verifyMobilePage"_s), nullptr);
        router->go(u"/home/preStartExamRoute"_s);
        QQuickItem *page = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (page = currentPage()) != nullptr; }));
        const QString shownName = c.wide ? widePage : narrowPage;
        const QString otherName = c.wide ? narrowPage : widePage;
        EXPECT_TRUE(waitUntil([&] { return findVisible(page, shownName) != nullptr; }));
        EXPECT_EQ(findVisible(page, otherName), nullptr);
        EXPECT_TRUE(shownItems(window->contentItem(), otherName).isEmpty());
        // The rail's frame is what shows in a wide window.
        EXPECT_EQ(!shownItems(window->contentItem(), u"navigationRail"_s).isEmpty(), c.wide);
    }

    // The page that shows follows the window across the breakpoint.
    window->resize(701, 800);
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = currentPage()) != nullptr && findVisible(page, widePage); }));
    window->resize(700, 800);
    EXPECT_TRUE(waitUntil([&] { return (page = currentPage()) != nullptr && findVisible(page, narrowPage); }));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// What the page draws is the current token: read back from the window's
// pixels, it decodes to it.
TEST_F(PairingScreensTest, DrawnCodeDecodesToTheCurrentToken)
{
    show(u"/home/verifyMobileRoute"_s, 1280);
    QQuickItem *qr = find(u"pairingQr"_s);
    ASSERT_NE(qr, nullptr);
    ASSERT_FALSE(server->qrCodeData().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return qr->property("text").toString() == server->qrCodeData(); }));
    // Read back once the page's entry transition and the cross-fade are over.
    auto drawn = [&] {
        settle();
        const QRectF area = qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height()));
        return QrFrameDecoder::decode(window->grabWindow().copy(area.toAlignedRect().adjusted(-10, -10, 10, 10)));
    };
    EXPECT_TRUE(waitUntil([&] { return drawn() == std::optional<QString>(server->qrCodeData()); }));

    // A renewed token is drawn as well.
    const QString first = server->qrCodeData();
    clock.advance(WebSocketServer::tokenPeriodMs);
    ASSERT_NE(server->qrCodeData(), first);
    EXPECT_TRUE(waitUntil([&] { return drawn() == std::optional<QString>(server->qrCodeData()); }));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// A phone's confirmation takes the pairing page to the confirmation page,
// whose indicator leads on to the pre-start page without the phone; its
// button opens the questions.
TEST_F(PairingScreensTest, ConfirmationLeadsThroughToTheQuestions)
{
    users.release(7);
    show(u"/home/verifyMobileRoute"_s, 1280);
    ASSERT_NE(find(u"verifyMobilePage"_s), nullptr);
    PhoneStandIn phone(server->qrCodeData(), QString::fromLatin1(jwk),
                       {u"--host"_s, u"127.0.0.1"_s, u"--steps"_s, u"greet,confirm,wait-close"_s});
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/confirmationWithMobileDesktopRoute"_s; }))
        << phone.errorOutput().toStdString();
    // Entering the confirmation page drops the phone and the confirmation.
    EXPECT_EQ(phone.finish(), 0) << phone.errorOutput().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !server->peerSuccess(); }));

    QQuickItem *waiting = find(u"syncWaiting"_s);
    settle();
    clickAtCentre(waiting);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/preStartExamRoute"_s; }));
    QQuickItem *start = find(u"startExamButton"_s);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->property("enabled").toBool());
    settle();
    clickAtCentre(start);
    EXPECT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/examQuestionRoute"_s; }));
}

// The phone's whole exchange on the real pages, from the exam detail's
// button: it confirms on the pairing page, is dropped when the confirmation page opens, connects again and
// reports both checks passed, which opens the pre-start page.
TEST_F(PairingScreensTest, PhoneLeadsFromPairingToPreStart)
{
    users.release(7);
    show(u"/home/examDetailRoute"_s, 1280);
    QQuickItem *detailButton = find(u"verifyWithMobile"_s);
    settle();
    clickAtCentre(detailButton);
    ASSERT_NE(find(u"verifyMobilePage"_s), nullptr);
    PhoneStandIn phone(server->qrCodeData(), QString::fromLatin1(jwk), {u"--host"_s, u"127.0.0.1"_s});
    EXPECT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/preStartExamRoute"_s; }))
        << phone.errorOutput().toStdString();
    EXPECT_EQ(phone.finish(), 0) << phone.errorOutput().toStdString();
    EXPECT_EQ(phone.events(u"firstPeer"_s).size(), 2);
    EXPECT_NE(find(u"preStartExamWarningPage"_s), nullptr);
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(PairingScreensTest, PortInUseIsSaidOnThePage)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, 0));
    WebSocketServer::Environment environment;
    environment.port = squatter.serverPort();
    environment.key = [key = jwk] { return PairingKey::fromJwk(key); };
    environment.addresses = [] { return QStringList{u"127.0.0.1"_s}; };
    environment.userName = [] { return u"examinee"_s; };
    container.overrideWith(webSocketServerProvider, new WebSocketServer(&clock, router, profile, exams, environment));
    show(u"/home/verifyMobileRoute"_s, 1280);
    QQuickItem *error = find(u"pairingListenError"_s);
    ASSERT_NE(error, nullptr);
    // The port in the interface's digits.
    EXPECT_TRUE(error->property("text").toString().contains(Translator::instance().number(squatter.serverPort())))
        << error->property("text").toString().toStdString();
}

// On both pre-start pages the button's icon and label sit in the middle of
// the button, and the warning's title row in the middle of its card.
TEST_F(PairingScreensTest, PreStartPagesCentreTheButtonLabelAndTheWarningTitle)
{
    const auto middle = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width() / 2, 0)).x(); };
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        show(u"/home/preStartExamRoute"_s, width);
        ASSERT_NE(find(u"startExamButton"_s), nullptr);
        settle();
        QQuickItem *button = find(u"startExamButton"_s);
        QQuickItem *card = find(u"warningCard"_s);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(card, nullptr);
        auto *content = button->property("contentItem").value<QQuickItem *>();
        ASSERT_TRUE(content && !content->childItems().isEmpty());
        QQuickItem *label = content->childItems().first();
        const QList<QQuickItem *> titles = shownItems(card, u"warningTitleRow"_s);
        ASSERT_EQ(titles.size(), 1);
        QQuickItem *title = titles.first();
        ASSERT_TRUE(shown(label));
        EXPECT_LT(label->width(), button->width() / 2);
        EXPECT_NEAR(middle(label), middle(button), 1.0);
        EXPECT_LT(title->width(), card->width() / 2);
        EXPECT_NEAR(middle(title), middle(card), 1.0);
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The scan page: empty while the profile loads, the camera once it has
// loaded, and on a machine without a camera a page that says so.
TEST_F(PairingScreensTest, ScanPageFollowsCameraAndProfile)
{
    camera->present = true;
    show(u"/home/scanQrRoute"_s, 600);
    ASSERT_NE(find(u"scanQrPage"_s), nullptr);
    settle();
    EXPECT_EQ(findVisible(window->contentItem(), u"scanQrCamera"_s), nullptr);
    EXPECT_EQ(findVisible(window->contentItem(), u"scanQrNoCamera"_s), nullptr);
    users.release(7);
    EXPECT_NE(find(u"scanQrCamera"_s), nullptr);
    EXPECT_TRUE(waitUntil([&] { return camera->starts > 0; }));

    // The camera's picture fills the scanning frame, 60 % of the window
    // wide, under its corner marks, cut-out and moving line.
    QQuickItem *frame = find(u"scanQrFrame"_s);
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame->width(), 0.6 * window->width(), 0.5);
    for (const char *part : {"scanQrVideo", "scanCutOut", "scanLine"})
        EXPECT_TRUE(shown(findVisible(frame, QString::fromLatin1(part)))) << part;
    EXPECT_EQ(findVisible(frame, u"frameOverlay"_s), nullptr);
    QQuickItem *video = findVisible(frame, u"scanQrVideo"_s);
    ASSERT_NE(video, nullptr);
    const QRectF square = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->width()));
    EXPECT_EQ(video->mapRectToScene(QRectF(0, 0, video->width(), video->height())), square);
    // The top-left corner mark is drawn in green: halfway along its top side.
    settle();
    const QImage drawn = window->grabWindow();
    const QPoint mark = (square.topLeft() + QPointF(20, 2)).toPoint() * window->devicePixelRatio();
    const QColor colour = drawn.pixelColor(mark);
    EXPECT_GT(colour.green(), colour.red() + 60) << colour.name().toStdString();
    EXPECT_GT(colour.green(), colour.blue() + 60) << colour.name().toStdString();

    camera->present = false;
    emit camera->availableChanged();
    QQuickItem *text = find(u"noCameraText"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), Translator::instance().t(u"pairing.noCamera"_s));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// Each page of the pairing takes its share of the window at both sizes, in
// the window, with every control drawn at its full height: the pairing
// code's card, the confirmation, both pre-start pages and the scan page with
// and without a camera (its square frame is as wide as 60 % of the page
// where the page is tall enough, and never runs out of a wide, low window).
TEST_F(PairingScreensTest, PagesTakeTheWindowAndControlsTheirHeightAtBothSizes)
{
    users.release(7);
    struct Case
    {
        const char *location;
        bool camera;
        exam::testing::MainContent main[2]; // at 1280x720, at 600x900
    };
    const Case cases[] = {
        {"/home/verifyMobileRoute", false, {{u"verifyMobilePage"_s, 0.7, 0.8}, {u"verifyMobilePage"_s, 0.9, 0.8}}},
        {"/home/verifyMobileRoute", false, {{u"pairingQr"_s, 0.15, 0.3}, {u"pairingQr"_s, 0.3, 0.2}}},
        {"/home/confirmationWithMobileDesktopRoute",
         false,
         {{u"qrcodeDesktopSyncPage"_s, 0.7, 0.8}, {u"qrcodeDesktopSyncPage"_s, 0.9, 0.8}}},
        {"/home/preStartExamRoute",
         false,
         {{u"preStartExamWarningPage"_s, 0.7, 0.8}, {u"preStartExamWarningMobilePage"_s, 0.9, 0.8}}},
        {"/home/preStartExamRoute", false, {{u"warningCard"_s, 0.5, 0.2}, {u"warningCard"_s, 0.8, 0.15}}},
        {"/home/scanQrRoute", false, {{u"scanQrNoCamera"_s, 0.7, 0.8}, {u"scanQrNoCamera"_s, 0.9, 0.8}}},
        {"/home/scanQrRoute", true, {{u"scanQrFrame"_s, 0.3, 0.5}, {u"scanQrFrame"_s, 0.59, 0.39}}},
    };
    for (const Case &c : cases) {
        camera->present = c.camera;
        emit camera->availableChanged();
        for (int i = 0; i < 2; ++i) {
            const QSize size = exam::testing::layoutSizes[i];
            SCOPED_TRACE(std::string(c.location) + " " + c.main[i].name.toStdString() + " at "
                         + std::to_string(size.width()));
            show(u"/home"_s, size.width(), size.height());
            router->go(QString::fromLatin1(c.location));
            ASSERT_NE(find(c.main[i].name), nullptr);
            ASSERT_TRUE(exam::testing::showAt(*window, size));
            EXPECT_TRUE(exam::testing::layoutFits(*window, c.main[i]));
            // In the narrow shell one app bar: the page draws none of its own.
            if (i == 1)
                EXPECT_EQ(shownItems(window->contentItem(), u"supportButton"_s).size(), 1);
        }
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The wide catalogue keeps the pairing listener alive while it shows.
TEST_F(PairingScreensTest, WideCatalogueKeepsThePairingServer)
{
    ProviderContainer fresh;
    fresh.overrideWith(tokenStoreProvider, new MemoryTokenStore);
    fresh.overrideWith(clockProvider, new exam::testing::ManualClock);
    fresh.overrideWith(examProviderProvider, new ExamProvider({}, std::make_shared<ServerClock>(&deviceClock)));
    fresh.overrideWith(profileProviderProvider, new ProfileProvider(&users, &clock));
    {
        ProviderSubscription catalogue = fresh.watch(wideCatalogueCompanionProvider);
        EXPECT_TRUE(fresh.exists(webSocketServerProvider));
    }
    EXPECT_TRUE(exam::testing::drainEvents());
    EXPECT_FALSE(fresh.exists(webSocketServerProvider));
}

} // namespace
