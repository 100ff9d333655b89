/*
 * Tests the home frame through a real QML engine, with the window loaded by Application::loadRoot
 * on a test container backed by the local exam service. The fixture swaps in a memory token store
 * whose changes can be made to fail, makes the container current and records log-out exits instead
 * of carrying them out. Each test signs in, sizes the window wide (1280×720, navigation rail) or
 * narrow (600×900, bottom tabs), then finds items by object name, clicks them by invoking their
 * clicked signal and checks texts, routes, provider lifetimes and the warnings the message catcher
 * caught. Short standalone tests cover AppBarTitles, BlurHash and ImageNetwork.
 */
#include "Application.h"
#include "ExamService.h"
#include "LayoutCheck.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/auth/screens/LogOutAction.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/home/HomeProviders.h"
#include "features/home/domain/MenuProvider.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/domain/StorageService.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "features/media_manager/screens/ModelDownloadController.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/user/domain/UserRepository.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/VerifyProvider.h"
#include "features/widgets/AppBarTitles.h"
#include "shared/widgets/BlurHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFont>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The item of that name that is shown; a page on its way out may still
// hold a hidden twin.
QQuickItem *findItem(QObject *root, const QString &name)
{
    const QList<QQuickItem *> found = namedItems(root, name);
    for (QQuickItem *item : found)
        if (shown(item))
            return item;
    // With nothing shown, falls back to the first hidden match, or nullptr when there is no match
    // at all.
    return found.value(0);
}

// The main window on a signed-in user of the local exam service.
class HomeFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        // A later run: the model files were downloaded before.
        QSettings().setValue(FirstRunPreference::key, true);
        env = std::make_unique<TestContainer>(service);
        // A memory store whose removals can be made to fail.
        tokens = new MemoryTokenStore;
        env->container.overrideWith(tokenStoreProvider, tokens);
        // The container and the sign-in helpers, which write through env->tokens, must share this
        // one store.
        env->tokens = tokens;
        ProviderContainer::setCurrent(&env->container);
        Translator::instance().initialise();
        // Exits are recorded here instead of being carried out; TearDown removes the handler.
        LogOutAction::setExitHandler([this](LogOutAction::Exit exit) { exits.append(exit); });
    }

    void TearDown() override
    {
        // The engine is destroyed while the container is still current, and the container is unset
        // only after that.
        LogOutAction::setExitHandler({});
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
    }

    void signInAndOpen(const QString &identifier)
    {
        // Tokens are stored before the engine loads, so the window starts signed in; loadRoot must
        // give exactly one root object, the window.
        ASSERT_TRUE(storeSignIn(service, *env->tokens, identifier));
        engine = std::make_unique<QQmlApplicationEngine>();
        Application::loadRoot(*engine);
        ASSERT_EQ(engine->rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        router = env->container.read(routerProvider);
        router->go(u"/home"_s);
    }

    void resize(int width, int height)
    {
        window->resize(width, height);
        ASSERT_TRUE(waitUntil([&] { return window->width() == width && window->height() == height; }));
    }

    QQuickItem *item(const QString &name) const { return findItem(window->contentItem(), name); }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Waits until the item is shown, then invokes its clicked signal; no mouse event is sent.
    void click(const QString &name)
    {
        QQuickItem *found = nullptr;
        // found is assigned inside the wait, so the item seen as shown is the one clicked.
        ASSERT_TRUE(waitUntil([&] { return shown(found = item(name)); })) << name.toStdString();
        QMetaObject::invokeMethod(found, "clicked");
    }

    exam::testing::MessageCatcher messages;
    ExamService service;
    std::unique_ptr<TestContainer> env;
    MemoryTokenStore *tokens = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
    QList<LogOutAction::Exit> exits;
};

} // namespace

TEST_F(HomeFrameTest, RendersForAnExamineeAndAnAdministratorAtBothSizesWithoutWarnings)
{
    struct Case
    {
        QString identifier;
        QString firstName;
        QString lastName;
    };
    const Case cases[] = {
        {ExamService::demoIdentifier, u"کاربر"_s, u"نمونه"_s},
        {u"3234567890"_s, u"مراقب"_s, u"آزمون"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        // Each case gets a fresh container, token store and engine. The first TearDown undoes the
        // framework's own SetUp, and the framework's TearDown ends the last case.
        TearDown();
        SetUp();
        signInAndOpen(c.identifier);
        resize(1280, 720);
        ASSERT_TRUE(waitUntil([&] { return text(u"userFirstName"_s) == c.firstName; }));
        EXPECT_EQ(text(u"userLastName"_s), c.lastName);
        // The same two destinations for every role.
        EXPECT_TRUE(shown(item(u"railDestination0"_s)));
        EXPECT_TRUE(shown(item(u"railDestination1"_s)));
        // Exactly two rail destinations, drawn without text, and no divider while on /home.
        EXPECT_EQ(item(u"railDestination2"_s), nullptr);
        EXPECT_EQ(item(u"railDestination0"_s)->property("text").toString(), QString());
        EXPECT_FALSE(shown(item(u"railDivider"_s)));

        resize(600, 900);
        click(u"profileTab"_s); // the narrow catalogue's second page
        ASSERT_TRUE(waitUntil([&] { return shown(item(u"profilePage"_s)); }));
        EXPECT_EQ(item(u"navigationRail"_s), nullptr);
        ASSERT_TRUE(waitUntil([&] { return text(u"profileName"_s) == c.firstName + u' ' + c.lastName; }));
        EXPECT_EQ(text(u"appBarTitle"_s), u"پروفایل"_s);
        EXPECT_TRUE(shown(item(u"exitButton"_s)));
        // Both sizes and both roles must render with no warning logged.
        EXPECT_EQ(messages.warnings(), QStringList());
    }
}

// Inside the frame (rail or bottom tabs), the catalogue's cards take the
// page and every control is drawn at its theme height.
TEST_F(HomeFrameTest, TheCatalogueFitsTheFrameAtBothSizes)
{
    signInAndOpen(ExamService::demoIdentifier);
    for (const QSize size : layoutSizes) {
        SCOPED_TRACE(size.width());
        // Wider than 700 pixels the catalogue is a grid, otherwise a column.
        const QString list = size.width() > 700 ? u"examGrid"_s : u"examColumn"_s;
        ASSERT_TRUE(showAt(*window, size));
        ASSERT_TRUE(waitUntil([&] { return shown(item(list)); }));
        ASSERT_TRUE(showAt(*window, size));
        EXPECT_TRUE(layoutFits(*window, {list, 0.6, 0.5}));
    }
}

TEST_F(HomeFrameTest, BeforeTheProfileLoadsTheNameCardIsEmptyAndTheProfilePageShowsPlaceholders)
{
    // The profile endpoint answers 503 with a message until the scenarios are cleared.
    service.addScenario(QJsonObject{
        {u"path"_s, u"/users/profile"_s}, {u"status"_s, 503}, {u"body"_s, QJsonObject{{u"message"_s, u"busy"_s}}}});
    signInAndOpen(ExamService::demoIdentifier);
    resize(1280, 720);
    ASSERT_TRUE(waitUntil([&] { return shown(item(u"userInfo"_s)); }));
    // Waits for at least one profile request to reach the service, so the empty names are checked
    // after a failed load and not merely before any request.
    ASSERT_TRUE(waitUntil([&] { return !service.requestsTo(u"/users/profile"_s).isEmpty(); }));
    EXPECT_EQ(text(u"userFirstName"_s), QString());
    EXPECT_EQ(text(u"userLastName"_s), QString());

    resize(600, 900);
    click(u"profileTab"_s);
    ASSERT_TRUE(waitUntil([&] { return shown(item(u"profilePage"_s)); }));
    EXPECT_EQ(text(u"profileName"_s), u"_"_s);
    EXPECT_EQ(text(u"profileEmail"_s), u"_"_s);
    // Placeholder state: both fields show "_" and the avatar icon is drawn at 40 pixels.
    EXPECT_EQ(item(u"avatarIcon"_s)->property("font").value<QFont>().pixelSize(), 40);

    // Once the service answers, the retry two seconds on brings the profile in.
    service.clearScenarios();
    // Waits until the retry timer is armed on the test clock; advancing before then would pass
    // with no timer to fire.
    ASSERT_TRUE(waitUntil([&] { return env->clock->activeIntervals().contains(ProfileProvider::retryDelayMs); }));
    env->advance(ProfileProvider::retryDelayMs);
    ASSERT_TRUE(waitUntil([&] { return text(u"profileName"_s) == u"کاربر نمونه"_s; }));
    EXPECT_EQ(text(u"profileEmail"_s), u"demo@example.com"_s);
    ASSERT_TRUE(waitUntil([&] { return shown(item(u"avatarPicture"_s)); }));
    // The loaded profile's avatar is fetched from storage at least once.
    EXPECT_TRUE(service.requestsTo(u"/storage/download/900"_s).size() >= 1);
    // The failed loads are logged, and nothing else is.
    const QStringList warnings = messages.warnings();
    // At least one failure warning is logged, and every logged warning is one of them.
    EXPECT_FALSE(warnings.isEmpty());
    for (const QString &warning : warnings)
        EXPECT_TRUE(warning.startsWith(u"Loading the profile failed"_s)) << warning.toStdString();
}

TEST_F(HomeFrameTest, RailSelectsDestinationsAndNavigatesOnlyAwayFromTheCurrentRoute)
{
    signInAndOpen(ExamService::demoIdentifier);
    resize(1280, 720);
    // Holds a watch on the menu provider for the test, through which the selected rail index is
    // read.
    auto menu = env->container.watch(menuProviderProvider);
    // Clicking the current destination only selects it; the location stays /home.
    click(u"railDestination0"_s);
    EXPECT_EQ(router->location(), u"/home"_s);
    EXPECT_EQ(menu.get<MenuProvider>()->selectedRailIndex(), 0);

    click(u"railDestination1"_s);
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/home/ticketRoute"_s; }));
    EXPECT_EQ(menu.get<MenuProvider>()->selectedRailIndex(), 1);
    // The divider shows only off /home and goes again on return.
    EXPECT_TRUE(waitUntil([&] { return shown(item(u"railDivider"_s)); }));

    click(u"railDestination0"_s);
    ASSERT_TRUE(waitUntil([&] { return router->location() == u"/home"_s; }));
    EXPECT_EQ(menu.get<MenuProvider>()->selectedRailIndex(), 0);
    EXPECT_TRUE(waitUntil([&] { return !shown(item(u"railDivider"_s)); }));
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(HomeFrameTest, LogOutRemovesBothTokensAndTheNextRequestCarriesNoAuthorization)
{
    signInAndOpen(ExamService::demoIdentifier);
    resize(1280, 720);
    // The frame's own profile request, sent with the token, is answered
    // first: on a busy machine it could otherwise reach the service after the
    // log below was cleared.
    ASSERT_TRUE(waitUntil([&] { return !text(u"userFirstName"_s).isEmpty(); }));
    click(u"railLogOut"_s);
    click(u"logOutYes"_s);
    ASSERT_TRUE(waitUntil([&] { return !exits.isEmpty(); }));
    // The rail's log-out ends with CloseAfterPause, both tokens gone and the route on /auth.
    EXPECT_EQ(exits, QList<LogOutAction::Exit>{LogOutAction::Exit::CloseAfterPause});
    EXPECT_FALSE(tokens->contains(TokenStore::accessTokenKey));
    EXPECT_FALSE(tokens->contains(TokenStore::refreshTokenKey));
    EXPECT_TRUE(waitUntil([&] { return router->location() == u"/auth"_s; }));

    // Only requests made after the log-out are counted from here.
    service.clearLog();
    auto repository = env->container.watch(userRepositoryProvider);
    bool answered = false;
    QObject context;
    // context receives the callback; answered turns true once the repository calls back, success
    // or not.
    repository.get<UserRepository>()->getUserProfile(&context, [&](auto) { answered = true; });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    // This request and the reload of the invalidated profile alike.
    const QJsonArray sent = service.requestsTo(u"/users/profile"_s);
    ASSERT_GE(sent.size(), 1);
    // Every profile request after log-out, including any reload, must carry no authorization
    // header.
    for (const QJsonValue entry : sent)
        EXPECT_TRUE(ExamService::headerValues(entry.toObject(), u"authorization"_s).isEmpty());
}

TEST_F(HomeFrameTest, AFailedTokenRemovalKeepsTheApplicationOpenAndShowsTheError)
{
    signInAndOpen(ExamService::demoIdentifier);
    resize(1280, 720);
    // Makes the next change to the token store fail, so the log-out cannot remove the tokens.
    tokens->failNextChange(u"keyring locked"_s);
    click(u"railLogOut"_s);
    // While the log-out runs, "yes" jumps its dots in place of its text.
    const QList<QQuickItem *> dots = namedItems(item(u"logOutYes"_s), u"fillButtonDots"_s);
    ASSERT_EQ(dots.size(), 1);
    bool jumped = false;
    // Latches true the first time the dots become visible, even if they are hidden again before
    // the check.
    QObject::connect(dots.first(), &QQuickItem::visibleChanged, [&] { jumped = jumped || dots.first()->isVisible(); });
    click(u"logOutYes"_s);
    ASSERT_TRUE(waitUntil([&] { return shown(item(u"logOutError"_s)); }));
    EXPECT_TRUE(jumped);
    // After the failure the button shows its label again, an error shows, no exit is recorded and
    // the route stays /home.
    EXPECT_EQ(item(u"logOutYes"_s)->property("text").toString(), u"بله"_s);
    EXPECT_FALSE(text(u"logOutError"_s).isEmpty());
    EXPECT_FALSE(text(u"logOutError"_s).contains(u"at-"_s));
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(router->location(), u"/home"_s);

    // The app bar's exit behaves alike; a second try that succeeds leaves.
    resize(600, 900);
    click(u"profileTab"_s);
    // Fails the next change again for the app bar's exit. The first confirm fails and shows an
    // error; the second succeeds and records one EndProcess exit.
    tokens->failNextChange(u"keyring locked"_s);
    click(u"exitButton"_s);
    click(u"exitConfirm"_s);
    ASSERT_TRUE(waitUntil([&] { return shown(item(u"exitError"_s)); }));
    EXPECT_TRUE(exits.isEmpty());
    click(u"exitConfirm"_s);
    ASSERT_TRUE(waitUntil([&] { return exits.size() == 1; }));
    EXPECT_EQ(exits.first(), LogOutAction::Exit::EndProcess);
}

// The home content holds the transfer table: a model download that the
// narrow catalogue's app bar started runs to its end while the profile tab,
// whose app bar has no download indicator, is shown.
TEST_F(HomeFrameTest, AModelDownloadStartedOnTheNarrowCatalogueEndsWhileTheProfileShows)
{
    const QString folder = ModelManagerService::getModelsDirectory().right();
    // Removes the models folder first, so the model has to be downloaded.
    QDir(folder).removeRecursively();
    // One model, sent slowly enough to be running when the tab changes.
    const QJsonArray served = service.setModels(
        {QJsonObject{{u"name"_s, u"slow.onnx"_s}, {u"size"_s, 40000}, {u"seed"_s, u"slow"_s}}});
    ASSERT_EQ(served.size(), 1);
    // 40000 bytes in 2000-byte chunks every 100 ms is 20 chunks, about two seconds, long enough to
    // switch tabs mid-transfer.
    service.addScenario({{u"method"_s, u"GET"_s},
                         {u"path"_s, u"/storage/models/slow.onnx"_s},
                         {u"stream"_s, QJsonObject{{u"chunkSize"_s, 2000}, {u"chunkDelayMs"_s, 100}}}});
    signInAndOpen(ExamService::demoIdentifier);
    resize(600, 900);
    auto indicatorShown = [&] { return !namedItems(window, u"appBarModelDownload"_s).isEmpty(); };
    ASSERT_TRUE(waitUntil(indicatorShown));
    // The indicator downloads after a pause on the clock once its check is done.
    ASSERT_TRUE(
        waitUntil([&] { return env->clock->activeIntervals().contains(ModelDownloadController::downloadPauseMs); }));
    // Advances the test clock by the pause, which starts the download.
    env->clock->advance(ModelDownloadController::downloadPauseMs);

    // Looked at, never held: the test must not keep the table alive itself.
    auto download = [&]() -> std::optional<ItemStorageState> {
        // Checks that the storage service exists before reading it, so this lookup never creates
        // it. The task is returned as a copy.
        if (!env->container.exists(storageServiceProvider))
            return std::nullopt;
        for (const ItemStorageState &task : env->container.read(storageServiceProvider)->state().tasks())
            if (task.modelName == u"slow.onnx"_s)
                return task;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] {
        const auto task = download();
        // The transfer counts as running once a task is loading with some progress.
        return task && task->status == ItemStorageTaskStatus::loading && task->progress > 0;
    }));
    QStringList disposed;
    QObject listening;
    // Records the name of every provider the container disposes from here on.
    QObject::connect(&env->container, &ProviderContainer::disposed, &listening,
                     [&](const QString &provider) { disposed.append(provider); });

    click(u"profileTab"_s);
    ASSERT_TRUE(waitUntil([&] { return !indicatorShown(); }));
    std::optional<ItemStorageState> task = download();
    ASSERT_TRUE(task);
    // The transfer must still be under way when the profile tab hides the indicator; this is what
    // makes the rest of the test meaningful.
    EXPECT_LT(task->progress, 1.0) << "still running when the indicator went";
    // Waits until the task is gone or no longer loading; it must then still exist and have
    // succeeded.
    ASSERT_TRUE(waitUntil([&] {
        task = download();
        return !task || task->status != ItemStorageTaskStatus::loading;
    }));
    ASSERT_TRUE(task) << "the transfer table went";
    EXPECT_EQ(task->status, ItemStorageTaskStatus::success);
    EXPECT_FALSE(disposed.contains(u"storageServiceProvider"_s));
    QFile file(folder + u"/slow.onnx"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file on disk must hash to the SHA-1 that the service reported for the model it served.
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()),
              served[0][u"sha1"_s].toString());
}

// The wide frame holds the proctoring session's service: the wide pages it
// frames, whether they hold it or not, share one instance.
TEST_F(HomeFrameTest, TheWideFrameKeepsOneEnvironmentServiceAcrossItsPages)
{
    signInAndOpen(ExamService::demoIdentifier);
    resize(1280, 720);
    ASSERT_TRUE(waitUntil([&] { return shown(item(u"navigationRail"_s)); }));
    ASSERT_TRUE(env->container.exists(environmentServiceProvider));
    // Looked at, never held.
    EnvironmentService *session = env->container.read(environmentServiceProvider);
    QStringList disposed;
    QObject listening;
    QObject::connect(&env->container, &ProviderContainer::disposed, &listening,
                     [&](const QString &provider) { disposed.append(provider); });
    // Moves between the ticket page and home twice, checking after each move that the same
    // environment service instance is still there.
    for (const QString &route : {u"/ticketRoute"_s, u"home"_s, u"/ticketRoute"_s, u"home"_s}) {
        SCOPED_TRACE(route.toStdString());
        router->goNamed(route);
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == route; }));
        ASSERT_TRUE(drainEvents());
        ASSERT_TRUE(env->container.exists(environmentServiceProvider));
        EXPECT_EQ(env->container.read(environmentServiceProvider), session);
    }
    // The environment service is never disposed during the moves.
    EXPECT_FALSE(disposed.contains(u"environmentServiceProvider"_s));
}

// The narrow step page shows the page of the verification flow's step, and
// holds the flow's state while it shows: once it has gone, the flow starts
// afresh.
TEST_F(HomeFrameTest, TheStepPageFollowsTheVerificationStep)
{
    signInAndOpen(ExamService::demoIdentifier);
    resize(600, 900);
    // No route names this location, and the narrow frame is expected to show its step page there.
    const QString stepless = u"/no/such/page"_s;
    auto shownScreen = [&]() -> QString {
        QQuickItem *loader = item(u"stepPage"_s);
        auto *page = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
        // The QML type's class name up to the first '_', which the cases compare against.
        return page ? QString::fromLatin1(page->metaObject()->className()).section(u'_', 0, 0) : QString();
    };
    struct Case
    {
        bool moveOn;
        QString screen;
    };
    // The first case shows the flow's first step; the second moves the flow on one step with
    // setStepVerification.
    const Case cases[] = {{false, u"ForbidenAppList"_s}, {true, u"RoomScanner"_s}};
    router->go(stepless);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen.toStdString());
        if (c.moveOn) {
            ASSERT_TRUE(env->container.exists(verifyProviderProvider));
            env->container.read(verifyProviderProvider)->setStepVerification();
        }
        EXPECT_TRUE(waitUntil([&] { return shownScreen() == c.screen; })) << shownScreen().toStdString();
    }

    router->go(u"/home"_s);
    // Going home lets the verify provider be disposed, so returning to the step page starts the
    // flow from its first step.
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(verifyProviderProvider); }));
    router->go(stepless);
    EXPECT_TRUE(waitUntil([&] { return shownScreen() == u"ForbidenAppList"_s; })) << shownScreen().toStdString();
}

TEST(AppBarTitlesTest, TitlesByRouteName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/appAnalyzerRoute", "بررسی برنامه ها"},
        {"/permissionRoute", "مجوزها"},
        {"/waitingPageMobileRoute", "صدور مجوز آزمون"},
        {"/verifyfaceRoute", "احراز هویت چهره"},
        {"/roomScannerRoute", "اسکنر محیط"},
        {"/commitmentRoute", "تعهدات"},
        {"/examDetailRoute", "جزئیات آزمون"},
        {"", ""},
        {"home", ""},
        {"/ticketRoute", ""},
    };
    // Routes not in the list, including an empty one, have an empty title.
    for (const auto &[route, title] : cases)
        EXPECT_EQ(AppBarTitles::getTitle(QString::fromUtf8(route)), QString::fromUtf8(title)) << route;
}

TEST(BlurHashTest, TheDefaultHashDecodesAndTheImageIdSurvivesItsAlphabet)
{
    const QImage image = BlurHash::decode(BlurHash::defaultHash, 32, 32);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(32, 32));
    // A blurred picture: neighbouring pixels differ only a little, corners more.
    EXPECT_LE(std::abs(qRed(image.pixel(0, 0)) - qRed(image.pixel(1, 0))), 12);
    EXPECT_NE(image.pixel(0, 0), image.pixel(31, 31));

    const QString source = BlurHash::source(BlurHash::defaultHash);
    // The prefix is 17 characters, so mid(17) is the image id. It must contain none of ?, %, # or
    // ;, which carry meaning inside a URL.
    EXPECT_TRUE(source.startsWith(u"image://blurhash/"_s));
    for (QChar c : {u'?', u'%', u'#', u';'})
        EXPECT_FALSE(source.mid(17).contains(c));
    BlurHashImageProvider provider;
    QSize size;
    // The image provider, given that id, must return the same pixels at the same 32×32 size.
    const QImage viaProvider = provider.requestImage(source.mid(17), &size, {});
    EXPECT_EQ(viaProvider, image);
    EXPECT_EQ(size, QSize(32, 32));

    // Each of these must fail to decode and give a null image.
    for (const QString &bad : {u""_s, u"LKO2"_s, u"LKO2?U%2Tw=w]~RBVZRi};RPxuw"_s, u"LKO2?U%2Tw=w]~RBVZRi};RPxuwé"_s})
        EXPECT_TRUE(BlurHash::decode(bad, 32, 32).isNull()) << bad.toStdString();
}

// A hash of one component is one colour: every channel value must come back
// exactly, which takes rounding (not truncation) on the way out of linear light.
TEST(BlurHashTest, ASingleColourHashDecodesToExactlyThatColour)
{
    constexpr std::string_view alphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz#$%*+,-.:;=?@[]^_{|}~";
    const auto base83 = [&](int value) {
        QString digits;
        // Writes value as exactly four base-83 digits, most significant first, by prepending
        // remainders; for example, 84 = 1·83 + 1 gives the digits 0, 0, 1, 1.
        for (int i = 0; i < 4; ++i, value /= 83)
            digits.prepend(QChar::fromLatin1(alphabet[size_t(value % 83)]));
        return digits;
    };
    for (int v = 0; v < 256; ++v) {
        // The channels vary with v; for example, v = 40 gives (40, 215, 24), since 280 mod 256 =
        // 24.
        const QRgb colour = qRgb(v, 255 - v, (v * 7) % 256);
        // The colour is masked to its 24 RGB bits, dropping alpha, and written as four digits
        // after a fixed "00" prefix.
        const QString hash = u"00"_s + base83(int(colour & 0xffffff));
        const QImage image = BlurHash::decode(hash, 2, 2);
        ASSERT_FALSE(image.isNull()) << hash.toStdString();
        // Opposite corners of the 2×2 image must both hold exactly the colour.
        EXPECT_EQ(image.pixel(0, 0), colour) << v;
        EXPECT_EQ(image.pixel(1, 1), colour) << v;
    }
}

TEST(ImageNetworkTest, LoadsOnlyWebAddressesAndNothingForAnEmptyOne)
{
    ExamService service;
    ASSERT_TRUE(service.isReady());
    exam::testing::MessageCatcher messages;
    QQmlEngine engine;
    Application::configureEngine(engine);
    const auto load = [&](const QString &address) {
        QQmlComponent component(&engine);
        // The QML is given an address in the temp directory, which serves as its base URL.
        component.setData(
            u"import QtQuick\nimport Exam.Widgets\nImageNetwork { width: 64; height: 64; imageUrl: \"%1\" }"_s
                .arg(address)
                .toUtf8(),
            QUrl::fromLocalFile(QDir::temp().filePath(u"ImageNetworkTest.qml"_s)));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        // On failure an empty QObject is returned, so later property reads are invalid and read as
        // false.
        if (!object)
            return std::make_unique<QObject>();
        EXPECT_TRUE(drainEvents());
        return object;
    };
    // Neither an empty address nor a non-web scheme may load; the placeholder stays shown and the
    // storage endpoint receives no request.
    for (const QString &address : {u""_s, u"file:///etc/hostname"_s, u"javascript:alert(1)"_s}) {
        auto object = load(address);
        EXPECT_FALSE(object->property("loads").toBool()) << address.toStdString();
        EXPECT_TRUE(shown(findItem(object.get(), u"blurHashPlaceholder"_s)));
    }
    EXPECT_EQ(service.requestsTo(u"/storage"_s).size(), 0);

    auto object = load(service.baseUrl() + u"storage/download/11"_s);
    ASSERT_TRUE(waitUntil([&] { return object->property("status").toInt() == 1; })); // Image.Ready
    EXPECT_EQ(service.requestsTo(u"/storage/download/11"_s).size(), 1);
    // Once the web address has loaded, exactly one request has been made, the placeholder is
    // hidden and no warnings were logged.
    EXPECT_FALSE(findItem(object.get(), u"blurHashPlaceholder"_s)->isVisible());
    EXPECT_EQ(messages.warnings(), QStringList());
}
