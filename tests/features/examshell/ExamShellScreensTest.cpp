#include "Application.h"
#include "GrantingPermissionPlatform.h"
#include "LayoutCheck.h"
#include "LeaveTheShell.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "VpnChannel.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "features/app_control/AppControlProviders.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/launcher/screens/LauncherModel.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/ModelFileVerdicts.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"
#include "util/theme/ColorSchemes.h"

#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The exam shell and its permission step in the Persian interface, in a
// 600 by 900 window, against the local exam service.
class ExamShellScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        QSettings().setValue(LauncherModel::downloadedKey, true);
        env = std::make_unique<TestContainer>(service);
        ProviderContainer &container = env->container;
        ProviderContainer::setCurrent(&container);
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, token));
        ExamModel exam;
        exam.id = 42;
        container.read(examProviderProvider)->selectExam(exam);
        container.overrideWith(permissionPlatformProvider, new GrantingPermissionPlatform);
        installVpnChannel(container, [this](const QString &method) {
            vpnCalls.append(method);
            // The VPN runs, but stopping it fails, as on a desktop.
            return method == u"stopVpn"_s ? std::optional<Result<QVariant>>(failure<QVariant>(u"no channel"_s))
                                          : std::optional<Result<QVariant>>(success(QVariant(true)));
        });
        ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));

        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        router = container.read(routerProvider);
        ASSERT_TRUE(waitUntil([&] { return router->location() != u"/"_s; }));
    }

    void TearDown() override
    {
        leaveTheShell(env->container, router);
        Translator::instance().setLocale(u"en_US"_s);
        ProviderContainer::setCurrent(nullptr);
    }

    void resize(QSize size)
    {
        window->resize(size);
        ASSERT_TRUE(waitUntil([&] { return window->size() == size; }));
    }

    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; }))
            << name.toStdString();
        return found;
    }

    // Opens the exit sheet by the back action and waits until it has slid in.
    enum class Opening { Escape, LeaveButton };
    void openExitSheet(Opening opening = Opening::Escape)
    {
        if (opening == Opening::Escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            click(find(u"examShellLeave"_s));
        auto *sheet = window->findChild<QObject *>(u"exitExamSheet"_s);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitUntil([&] { return sheet->property("opened").toBool(); }));
    }

    void click(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    MessageCatcher messages;
    ExamService service;
    std::unique_ptr<TestContainer> env;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
    QStringList vpnCalls;
};

TEST_F(ExamShellScreensTest, NarrowWindowWalksThePermissionStepInsideTheShell)
{
    resize({600, 900});
    router->goNamed(u"/permissionRoute"_s);
    QQuickItem *shell = find(u"examShell"_s);
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(find(u"examShellTopStrip"_s), nullptr);
    EXPECT_NE(find(u"appBarTitle"_s), nullptr);
    EXPECT_NE(find(u"permissionStepPage"_s), nullptr);
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes() == QStringList{u"EXAM_ENTERED"_s}; }));

    // The usage card's button, then continue, leads to the forbidden-app step.
    QQuickItem *cont = find(u"permissionContinue"_s);
    ASSERT_NE(cont, nullptr);
    EXPECT_FALSE(cont->isEnabled());
    QQuickItem *usage = find(u"permissionCard5"_s);
    ASSERT_NE(usage, nullptr);
    // Each card is as tall as its content: its button lies inside it, so
    // no card's content runs over the next card.
    for (int kind = 0; kind <= 5; ++kind) {
        QQuickItem *card = find(u"permissionCard%1"_s.arg(kind));
        ASSERT_NE(card, nullptr);
        if (QQuickItem *button = findVisible(card, u"permissionAction"_s)) {
            const QRectF inCard = button->mapRectToItem(card, QRectF(0, 0, button->width(), button->height()));
            EXPECT_LE(inCard.bottom(), card->height()) << "card " << kind;
        }
    }
    QQuickItem *usageButton = findVisible(usage, u"permissionAction"_s);
    ASSERT_NE(usageButton, nullptr);
    click(usageButton);
    ASSERT_TRUE(waitUntil([&] { return cont->isEnabled(); }));
    EXPECT_EQ(latinSentences(window->contentItem()).join(u" | "_s).toStdString(), "");
    click(cont);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/appAnalyzerRoute"_s; }));
    EXPECT_NE(find(u"examShell"_s), nullptr);

    // Wider than the breakpoint the desktop frame takes over; narrow again,
    // the shell is back. Still one entry, one socket.
    resize({1000, 900});
    ASSERT_TRUE(waitUntil([&] { return findVisible(window->contentItem(), u"examShell"_s) == nullptr; }));
    resize({600, 900});
    EXPECT_NE(find(u"examShell"_s), nullptr);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(service.deviceReportTypes(), QStringList{u"EXAM_ENTERED"_s});
    EXPECT_EQ(service.environmentSocketConnects(), 1);

    // The forbidden-app step's device check may warn about what this machine
    // hides (its manufacturer); the screens themselves must not warn.
    EXPECT_EQ(messages.warnings().filter(u"qml"_s, Qt::CaseInsensitive).join(u"\n"_s).toStdString(), "");
}

// The step's cards take the page inside the shell (the narrow window) and in
// the desktop frame, and every control is drawn at its full height: the
// shell's own, the step's, and the exit sheet's two buttons.
TEST_F(ExamShellScreensTest, TheStepTakesThePageAndControlsTheirHeightWithAndWithoutTheExitSheet)
{
    resize(layoutSizes[1]);
    router->goNamed(u"/permissionRoute"_s);
    ASSERT_NE(find(u"examShell"_s), nullptr);
    ASSERT_NE(find(u"permissionCards"_s), nullptr);
    const MainContent cards[] = {{u"permissionCards"_s, 0.5, 0.5}, {u"permissionCards"_s, 0.9, 0.5}};
    for (int i : {0, 1}) {
        SCOPED_TRACE(layoutSizes[i].width());
        ASSERT_TRUE(showAt(*window, layoutSizes[i]));
        EXPECT_TRUE(layoutFits(*window, cards[i]));
    }
    openExitSheet(Opening::LeaveButton);
    for (const char *button : {"exitExamNo", "exitExamYes"})
        EXPECT_NE(find(QString::fromLatin1(button)), nullptr) << button;
    EXPECT_TRUE(layoutFits(*window, cards[1]));
}

TEST_F(ExamShellScreensTest, TheBackActionAsksAndYesLeavesEvenWhenTheVpnStopFails)
{
    resize({600, 900});
    router->goNamed(u"/permissionRoute"_s);
    QQuickItem *shell = find(u"examShell"_s);
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes().size() == 1; }));

    openExitSheet();
    QQuickItem *no = find(u"exitExamNo"_s);
    ASSERT_NE(no, nullptr);
    click(no);
    ASSERT_TRUE(waitUntil([&] { return findVisible(window->contentItem(), u"exitExamNo"_s) == nullptr; }));
    EXPECT_EQ(router->currentRouteName(), u"/permissionRoute"_s);

    openExitSheet(Opening::LeaveButton);
    QQuickItem *yes = find(u"exitExamYes"_s);
    ASSERT_NE(yes, nullptr);
    // "No" is the filled button, "yes" the tonal one.
    const ColorScheme scheme = ColorSchemes::lightMediumBlue();
    const auto fill = [](QQuickItem *button) {
        return button->property("background").value<QQuickItem *>()->property("color").value<QColor>();
    };
    EXPECT_EQ(fill(find(u"exitExamNo"_s)), scheme.primary);
    EXPECT_EQ(fill(yes), scheme.secondaryContainer);
    click(yes);
    // The exit's releases wait on the test's clock.
    for (int step = 0; step < 30 && router->currentRouteName() != u"home"_s; ++step) {
        env->advance(1'000);
        ASSERT_TRUE(drainEvents());
    }
    ASSERT_EQ(router->currentRouteName(), u"home"_s);
    EXPECT_EQ(vpnCalls.count(u"stopVpn"_s), 2) << "the permission step's stop, then the safe exit's";
    ASSERT_TRUE(drainEvents());
    QStringList warnings = messages.warnings();
    // The failed VPN stop is logged; nothing else warns.
    warnings.removeIf([](const QString &line) { return line.contains(u"stopping the VPN failed"_s); });
    EXPECT_EQ(warnings.join(u"\n"_s).toStdString(), "");
}

// Tickets and the security screens are shown inside the narrow shell too,
// but they are no exam: nothing reports an entry, no environment socket
// opens, and back leaves for home without asking. An exam's step afterwards
// still starts the session, and leaving it for such a page ends it.
// The local service hands a proctor's warnings to every socket: the snack
// bar shows the one for this examinee, not one for another.
TEST_F(ExamShellScreensTest, OnlyAWarningForThisExamineeShowsInTheSnackBar)
{
    resize({600, 900});
    ProfileProvider *profile = env->container.read(profileProviderProvider);
    ASSERT_TRUE(waitUntil([&] { return profile->value().has_value(); }));
    router->goNamed(u"/permissionRoute"_s);
    ASSERT_NE(find(u"examShell"_s), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        return env->container.exists(environmentSocketServiceProvider)
               && env->container.read(environmentSocketServiceProvider)->state().socketState
                      == EnvSocketStateEnum::connected;
    }));
    EnvironmentSocketService *socket = env->container.read(environmentSocketServiceProvider);
    auto *snack = window->findChild<QObject *>(u"examWarningSnackBar"_s);
    ASSERT_NE(snack, nullptr);
    const QString proctor = service.issueTokens(u"3234567890"_s).value(u"accessToken"_s).toString();
    auto send = [&](qint64 userId, const QString &message) {
        const QJsonObject warning{{u"examId"_s, 42},
                                  {u"userId"_s, userId},
                                  {u"actionType"_s, u"warning"_s},
                                  {u"violationType"_s, u"cheating"_s},
                                  {u"severity"_s, u"medium"_s},
                                  {u"message"_s, message}};
        EXPECT_EQ(service.callApi("POST", u"environment/admin/send-expulsion-warning"_s, proctor, warning)
                      .value(u"status"_s)
                      .toInt(),
                  201);
    };

    send(102, u"برای دیگری"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().warningsReceived == 1; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(snack->property("opened").toBool());

    send(*profile->value()->id, u"برای شما"_s);
    ASSERT_TRUE(waitUntil([&] { return snack->property("opened").toBool(); }));
    QQuickItem *message = find(u"examWarningMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("text").toString(), u"برای شما"_s);
    // The whole card lies inside the window, at its bottom.
    auto *card = qvariant_cast<QQuickItem *>(snack->property("contentItem"));
    ASSERT_NE(card, nullptr);
    const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    EXPECT_TRUE(QRectF(QPointF(0, 0), window->size()).contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_GT(shown.bottom(), window->height() * 0.8);
}

TEST_F(ExamShellScreensTest, PagesOutsideAnExamStartNoSessionInsideTheShell)
{
    resize({600, 900});
    const QString outside[] = {u"/ticketRoute"_s, u"task-manager"_s, u"/appUsageTestRoute"_s};
    for (const QString &route : outside) {
        SCOPED_TRACE(route.toStdString());
        router->goNamed(route);
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == route; }));
        EXPECT_NE(find(u"examShell"_s), nullptr);
        env->advance(2'000);
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(service.deviceReportTypes(), QStringList());
        EXPECT_EQ(service.environmentSocketConnects(), 0);
        EXPECT_FALSE(env->container.exists(environmentSocketServiceProvider));
        EXPECT_EQ(findVisible(window->contentItem(), u"examShellLeave"_s), nullptr);

        // Back goes home at once: no exit sheet stands in the way. (The
        // security screens' own controls keep Escape for themselves.)
        if (route == u"/ticketRoute"_s) {
            QTest::keyClick(window, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"home"_s; }));
        }
    }

    // A ticket first, then the exam's own step in the same shell.
    router->goNamed(u"/ticketRoute"_s);
    ASSERT_NE(find(u"examShell"_s), nullptr);
    router->goNamed(u"/permissionRoute"_s);
    ASSERT_TRUE(waitUntil([&] { return service.deviceReportTypes() == QStringList{u"EXAM_ENTERED"_s}; }));
    ASSERT_TRUE(waitUntil([&] { return service.environmentSocketConnects() == 1; }));
    EXPECT_NE(find(u"examShellLeave"_s), nullptr);

    // Back to a ticket: the session's services go.
    router->goNamed(u"/ticketRoute"_s);
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(environmentSocketServiceProvider); }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(service.deviceReportTypes(), QStringList{u"EXAM_ENTERED"_s});
}

// The app bar's model download indicator checks the models as soon as it
// exists, so the shell and the pre-start page, which do not show it, must not
// build it. The narrow catalogue, which shows it and asks for the model
// list, is the control.
TEST_F(ExamShellScreensTest, OnlyTheCatalogueBuildsTheModelDownloadIndicator)
{
    // The session's own services may fetch single model files; the list is
    // what only the indicator asks for.
    auto modelListRequests = [&] {
        int count = 0;
        for (const QJsonValue entry : service.requestsTo(u"/storage/models"_s))
            count += entry.toObject().value(u"path"_s).toString() == u"/storage/models"_s ? 1 : 0;
        return count;
    };
    auto settleFor = [&](int seconds) {
        for (int second = 0; second < seconds; ++second) {
            env->advance(1'000);
            ASSERT_TRUE(drainEvents());
        }
    };
    resize({600, 900});
    router->goNamed(u"home"_s);
    ASSERT_NE(find(u"examsPageMobile"_s), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !namedItems(window, u"appBarModelDownload"_s).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return modelListRequests() > 0; }));
    router->goNamed(u"/permissionRoute"_s);
    QQuickItem *shell = find(u"examShell"_s);
    ASSERT_NE(shell, nullptr);
    settleFor(3);
    const int beforeTheSteps = modelListRequests();

    const QString steps[] = {u"/preStartExamRoute"_s, u"/permissionRoute"_s, u"/preStartExamRoute"_s};
    for (const QString &step : steps) {
        router->goNamed(step);
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == step; }));
        ASSERT_NE(shell = find(u"examShell"_s), nullptr);
        settleFor(2);
        EXPECT_TRUE(namedItems(shell, u"appBarModelDownload"_s).isEmpty()) << step.toStdString();
    }
    EXPECT_NE(find(u"preStartExamWarningMobilePage"_s), nullptr);
    // Nor does the covered catalogue keep one working, or build a new one
    // at each step.
    EXPECT_EQ(modelListRequests(), beforeTheSteps);
    EXPECT_TRUE(namedItems(window, u"appBarModelDownload"_s).isEmpty());
}

// Each return to the catalogue's home tab builds the indicator again, which
// lists the models and checks them anew: a file found whole before and
// unchanged since is neither hashed nor fetched again, and with nothing to
// do the indicator takes no room in the app bar. A changed file, or a model
// the list adds, is fetched.
TEST_F(ExamShellScreensTest, ReturningToTheCatalogueChecksTheModelsAgain)
{
    // GET requests to exactly this path.
    auto requests = [&](const QString &path) {
        int count = 0;
        for (const QJsonValue entry : service.requestsTo(path))
            count += entry[u"path"_s].toString() == path && entry[u"method"_s].toString() == u"GET"_s ? 1 : 0;
        return count;
    };
    const QString folder = ModelManagerService::getModelsDirectory().right();
    for (const QString &name : {u"face.onnx"_s, u"voice.onnx"_s, u"added.onnx"_s})
        QFile::remove(folder + u"/"_s + name);
    QJsonArray models{QJsonObject{{"name", "face.onnx"}, {"size", 40000}, {"seed", "face"}},
                      QJsonObject{{"name", "voice.onnx"}, {"size", 30000}, {"seed", "voice"}}};
    QJsonArray served = service.setModels(models);
    ASSERT_EQ(served.size(), 2);
    ModelFileVerdicts *verdicts = env->container.read(modelFileVerdictsProvider);
    auto allWhole = [&] {
        for (const QJsonValue model : std::as_const(served))
            if (!verdicts->isKnownWhole(folder + u"/"_s + model[u"name"_s].toString(), model[u"sha1"_s].toString()))
                return false;
        return true;
    };
    // Until `done`, the virtual clock running along (the indicator's pause
    // before it downloads), the downloads in real time.
    auto settleUntil = [&](const std::function<bool()> &done) {
        return waitUntil([&] {
            env->clock->advance(100);
            return done();
        });
    };
    auto indicatorShown = [&] { return !namedItems(window, u"appBarModelDownload"_s).isEmpty(); };
    auto indicatorTakesRoom = [&] { return !shownItems(window, u"appBarModelDownloadSlot"_s).isEmpty(); };
    auto backHome = [&](bool byRoute) {
        if (byRoute) {
            router->goNamed(u"/ticketRoute"_s);
            ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == u"/ticketRoute"_s; }));
            router->goNamed(u"home"_s);
        } else {
            QMetaObject::invokeMethod(find(u"profileTab"_s), "clicked");
            ASSERT_TRUE(waitUntil([&] { return !indicatorShown(); }));
            QMetaObject::invokeMethod(find(u"homeTab"_s), "clicked");
        }
        ASSERT_TRUE(waitUntil(indicatorShown));
    };

    resize({600, 900});
    router->goNamed(u"home"_s);
    ASSERT_NE(find(u"examsPageMobile"_s), nullptr);
    ASSERT_TRUE(waitUntil(indicatorShown));
    // The first check lists the models, finds none and fetches both.
    ASSERT_TRUE(settleUntil(allWhole));
    // (The launcher, left at the start, may have listed them as well.)
    int listed = requests(u"/storage/models"_s);
    EXPECT_GE(listed, 1);
    EXPECT_EQ(requests(u"/storage/models/face.onnx"_s), 1);
    EXPECT_EQ(requests(u"/storage/models/voice.onnx"_s), 1);

    for (const bool byRoute : {false, true, false}) {
        SCOPED_TRACE(byRoute ? "by a route" : "by the tabs");
        backHome(byRoute);
        // Checked, with nothing to do: the indicator leaves the app bar's room.
        EXPECT_TRUE(settleUntil([&] { return !indicatorTakesRoom(); }));
        EXPECT_EQ(requests(u"/storage/models"_s), ++listed);
        EXPECT_EQ(requests(u"/storage/models/face.onnx"_s), 1);
        EXPECT_EQ(requests(u"/storage/models/voice.onnx"_s), 1);
        EXPECT_TRUE(allWhole());
    }

    // A damaged file: the next return fetches it anew.
    QFile file(folder + u"/face.onnx"_s);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("!");
    file.close();
    backHome(false);
    EXPECT_TRUE(settleUntil([&] { return requests(u"/storage/models/face.onnx"_s) == 2 && allWhole(); }));
    EXPECT_EQ(requests(u"/storage/models"_s), ++listed);
    EXPECT_EQ(requests(u"/storage/models/voice.onnx"_s), 1);

    // A model the list adds: the next return fetches it, and only it.
    models.append(QJsonObject{{"name", "added.onnx"}, {"size", 20000}, {"seed", "added"}});
    served = service.setModels(models);
    ASSERT_EQ(served.size(), 3);
    backHome(true);
    EXPECT_TRUE(settleUntil([&] { return requests(u"/storage/models/added.onnx"_s) == 1 && allWhole(); }));
    EXPECT_EQ(requests(u"/storage/models"_s), ++listed);
    EXPECT_EQ(requests(u"/storage/models/face.onnx"_s), 2);
    EXPECT_EQ(requests(u"/storage/models/voice.onnx"_s), 1);
}

} // namespace
