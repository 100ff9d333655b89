/*
 * Tests the main window that start-up builds from QML. Each fixture makes its provider container
 * current, puts an in-memory token store holding an access token and an empty exam shell session
 * in it, and builds the root in the same two steps as start-up. The tests then drive the router
 * and the window size, and read back which items that declare a "screenName" property are visible.
 * The cases cover routes at wide and narrow widths, the 700/701-pixel boundary, page identity
 * across frame switches, push and pop, the starting locale, the control style and the demo mark,
 * and most tests end by expecting no caught warnings.
 */
#include "Application.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "core/qml/BuildFlavour.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// The screens a user sees: every visible item that names its screen.
QSet<QString> visibleScreens(QQuickItem *item)
{
    // An invisible item hides its whole subtree, so the search returns without visiting its
    // children; a set is used, so order does not matter and repeated names collapse.
    QSet<QString> screens;
    if (!item->isVisible())
        return screens;
    // An item that declares no such property yields an invalid QVariant, so only items that
    // declare screenName are counted.
    const QVariant name = item->property("screenName");
    if (name.isValid())
        screens.insert(name.toString());
    for (QQuickItem *child : item->childItems())
        screens.unite(visibleScreens(child));
    return screens;
}

// The visible item that shows this screen.
QQuickItem *visibleScreen(QQuickItem *item, const QString &screen)
{
    // Depth-first in child order, skipping invisible subtrees; the first match wins.
    if (!item->isVisible())
        return nullptr;
    if (item->property("screenName").toString() == screen)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = visibleScreen(child, screen))
            return found;
    return nullptr;
}

// The item that shows this screen, shown or covered.
QQuickItem *screenItem(QQuickItem *item, const QString &screen)
{
    // Unlike visibleScreen this ignores visibility, so it also finds a page covered by another;
    // the tests use it to hold pointers to pages that are not on top.
    if (item->property("screenName").toString() == screen)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = screenItem(child, screen))
            return found;
    return nullptr;
}

// One routing case: the location to go to, the window size to go there at, and the exact set of
// screen names that must then be visible.
struct Case
{
    const char *location;
    int width;
    int height;
    QSet<QString> screens;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The container is made current before any provider is overridden or read, and before the
        // QML that reads it is built.
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, new MemoryTokenStore);
        // The narrow exam shell runs no proctoring session here.
        container.overrideWith(examShellSessionProvider, new ExamShellSession({}));
        Translator::instance().initialise();
        ASSERT_TRUE(exam::testing::storeToken(*container.read(tokenStoreProvider), TokenStore::accessTokenKey,
                                              QStringLiteral("token")));
        // As start-up does: the QML is compiled during the wait, which builds
        // nothing, and the window is built after it.
        Application::prepareRoot(engine);
        // prepareRoot must build no root object; only loadRoot creates the window, and exactly one
        // root is expected.
        ASSERT_TRUE(engine.rootObjects().isEmpty());
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        // The router is read only after the root has been loaded.
        router = container.read(routerProvider);
    }

    void resize(int width, int height)
    {
        window->resize(width, height);
        // The resize is applied asynchronously, so this waits until the width matches; the height
        // is not checked.
        ASSERT_TRUE(exam::testing::waitUntil([&] { return window->width() == width; }));
    }

    bool shows(const QSet<QString> &expected)
    {
        // Polls until the set of visible screens equals the expected set exactly, so any extra
        // visible screen also fails; false means the wait ran out.
        return exam::testing::waitUntil([&] { return visibleScreens(window->contentItem()) == expected; });
    }

    // Members are destroyed in reverse order, so the engine and its window go before the container
    // they read providers from, and the message catcher is destroyed last.
    exam::testing::MessageCatcher messages;
    ProviderContainer container;
    QQmlApplicationEngine engine;
    // Non-owning; the window belongs to the engine.
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
};

} // namespace

TEST_F(MainWindowTest, RoutesShowTheirScreensInTheirFramesAtBothSizes)
{
    // Each location is checked at a wide size and a narrow one; for example, "/home" shows the
    // desktop frame with BaseHome at 1280 but only BaseHome at 600, and an unknown path falls back
    // to HomePage with ForbidenAppList at either width.
    const Case cases[] = {
        {"/", 1280, 720, {"MainLauncher"}},
        {"/auth", 1280, 720, {"AuthBase", "TeddyForm"}},
        {"/home", 1280, 720, {"HomePageDesktop", "BaseHome"}},
        {"/home/examDetailRoute", 1280, 720, {"HomePageDesktop", "BaseDetailExamRole"}},
        {"/home/commitmentRoute", 1280, 720, {"HomePageDesktop", "BaseCommitmentLetterPage"}},
        {"/no/such/page", 1280, 720, {"HomePage", "ForbidenAppList"}},
        {"/", 600, 900, {"MainLauncher"}},
        {"/auth/recover", 600, 900, {"AuthBase", "TeddyForm"}},
        {"/home", 600, 900, {"BaseHome"}},
        {"/home/examDetailRoute", 600, 900, {"BaseVerifyMobilePage", "BaseDetailExamRole"}},
        {"/home/examQuestionRoute", 600, 900, {"BaseVerifyMobilePage", "BaseExamQuestion"}},
        {"/no/such/page", 600, 900, {"HomePage", "ForbidenAppList"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.location) + " at " + std::to_string(c.width));
        // The size is set before routing, so each case checks the layout chosen for that width.
        resize(c.width, c.height);
        router->go(QString::fromUtf8(c.location));
        // On failure the message lists the screens that were actually visible, joined by commas.
        EXPECT_TRUE(shows(c.screens))
            << QStringList(visibleScreens(window->contentItem()).values()).join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(MainWindowTest, SevenHundredPixelsIsNarrowAndOneMoreIsWide)
{
    router->go(QStringLiteral("/home/examDetailRoute"));
    // 701 is the narrowest wide layout and 700 the widest narrow one; going back to 701 checks the
    // switch in both directions.
    resize(701, 800);
    EXPECT_TRUE(shows({"HomePageDesktop", "BaseDetailExamRole"}));
    resize(700, 800);
    EXPECT_TRUE(shows({"BaseVerifyMobilePage", "BaseDetailExamRole"}));
    resize(701, 800);
    EXPECT_TRUE(shows({"HomePageDesktop", "BaseDetailExamRole"}));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The frame around the home shell's pages changes at 700 pixels; the pages
// themselves, the covered one included, are the same objects all along.
TEST_F(MainWindowTest, NestedPagesKeepTheirStateAcrossSevenHundredPixels)
{
    resize(1280, 800);
    router->go(QStringLiteral("/home/examDetailRoute"));
    ASSERT_TRUE(shows({"HomePageDesktop", "BaseDetailExamRole"}));
    router->pushNamed(QStringLiteral("/commitmentRoute"));
    ASSERT_TRUE(shows({"HomePageDesktop", "BaseCommitmentLetterPage"}));
    // The detail page is found while it is covered by the letter page; QPointer becomes null if an
    // item is destroyed, so the later checks tell whether either page was rebuilt.
    const QPointer<QQuickItem> detail = screenItem(window->contentItem(), QStringLiteral("BaseDetailExamRole"));
    const QPointer<QQuickItem> letter = screenItem(window->contentItem(), QStringLiteral("BaseCommitmentLetterPage"));
    ASSERT_FALSE(detail.isNull());
    ASSERT_FALSE(letter.isNull());
    // A dynamic property set on the letter page survives only if the very same object is shown
    // again after the frame changes.
    letter->setProperty("keptAcrossResize", true);

    const std::pair<int, const char *> steps[] = {{700, "BaseVerifyMobilePage"}, {701, "HomePageDesktop"}};
    for (const auto &[width, frame] : steps) {
        SCOPED_TRACE(width);
        resize(width, 800);
        EXPECT_TRUE(shows({QString::fromLatin1(frame), "BaseCommitmentLetterPage"}));
        // Pending events are processed, so that any deferred deletion of the old pages has already
        // run before the QPointer checks.
        EXPECT_TRUE(exam::testing::drainEvents());
        ASSERT_FALSE(letter.isNull());
        ASSERT_FALSE(detail.isNull());
        EXPECT_EQ(visibleScreen(window->contentItem(), QStringLiteral("BaseCommitmentLetterPage")), letter.data());
        EXPECT_TRUE(letter->property("keptAcrossResize").toBool());
    }
    // Popping at a narrow width must bring back the same detail object that was created under the
    // wide frame.
    resize(600, 800);
    router->pop();
    EXPECT_TRUE(shows({"BaseVerifyMobilePage", "BaseDetailExamRole"}));
    EXPECT_EQ(visibleScreen(window->contentItem(), QStringLiteral("BaseDetailExamRole")), detail.data());
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(MainWindowTest, PoppingANestedPageReturnsToTheHomePage)
{
    router->go(QStringLiteral("/home"));
    ASSERT_TRUE(shows({"HomePageDesktop", "BaseHome"}));
    router->pushNamed(QStringLiteral("/commitmentRoute"));
    ASSERT_TRUE(shows({"HomePageDesktop", "BaseCommitmentLetterPage"}));
    router->pop();
    EXPECT_TRUE(shows({"HomePageDesktop", "BaseHome"}));
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(MainWindowTest, APagePushedInsideAFrameKeepsTheFrameAndPopsBackToThePageBelow)
{
    // Both the wide and the narrow frame are checked, and in each the frame item itself must be
    // the same object before the push, while the pushed page is shown, and after the pop.
    const std::pair<int, const char *> frames[] = {{1280, "HomePageDesktop"}, {600, "BaseVerifyMobilePage"}};
    for (const auto &[width, frameName] : frames) {
        SCOPED_TRACE(frameName);
        resize(width, 900);
        const QString frame = QString::fromLatin1(frameName);
        router->go(QStringLiteral("/home/ticketRoute"));
        ASSERT_TRUE(shows({frame, "TicketPageDesktop"}));
        QQuickItem *shown = visibleScreen(window->contentItem(), frame);
        ASSERT_NE(shown, nullptr);

        router->pushNamed(QStringLiteral("/commitmentRoute"));
        ASSERT_TRUE(shows({frame, "BaseCommitmentLetterPage"}));
        // Compared by pointer: the push must replace only the page inside the frame, not the
        // frame.
        EXPECT_EQ(visibleScreen(window->contentItem(), frame), shown);
        router->pop();
        ASSERT_TRUE(shows({frame, "TicketPageDesktop"}));
        EXPECT_EQ(visibleScreen(window->contentItem(), frame), shown);
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(MainWindowTest, StartsRightToLeftInPersian)
{
    // Persian is expected to be the starting locale, with right-to-left layout.
    EXPECT_EQ(Translator::instance().locale(), QStringLiteral("fa_IR"));
    EXPECT_EQ(window->title(), QStringLiteral("Tarvel App"));
    EXPECT_TRUE(Translator::instance().rightToLeft());
    // Qt's own Persian catalogue names the language's direction, as start-up
    // does; loading the root changes nothing.
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
}

// The main window's imports keep the client's style: a file importing
// Material's attached properties first would switch every control to plain
// Material.
TEST_F(MainWindowTest, ControlsTakeTheClientsStyle)
{
    // The style name is read back as set by start-up, after the root has been loaded with its
    // imports.
    EXPECT_EQ(QQuickStyle::name(), u"Exam.Style"_s);
}

// A build with the demo stand-ins marks its window, in Persian, in the
// bottom-left corner at both widths, small enough to leave the controls
// around it free; a build without them shows no mark.
TEST_F(MainWindowTest, ADemoBuildMarksTheMiddleOfItsWindowsTopEdge)
{
    // A non-demo build only checks that no item named demoMark exists at either width.
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        resize(width, 720);
        const QList<QQuickItem *> marks = exam::testing::namedItems(window->contentItem(), u"demoMark"_s);
        if (!BuildFlavour::demo()) {
            EXPECT_TRUE(marks.isEmpty());
            continue;
        }
        ASSERT_EQ(marks.size(), 1);
        QQuickItem *mark = marks.first();
        ASSERT_TRUE(exam::testing::waitUntil([&] { return exam::testing::shown(mark); }));
        EXPECT_EQ(mark->property("text").toString(), u"نسخهٔ نمایشی"_s);
        const auto inWindow = [&] { return mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height())); };
        // The overlay follows the window's new size on its next layout pass.
        EXPECT_TRUE(exam::testing::waitUntil([&] {
            // The mark's centre must come within 1 pixel of half the window width, waited for
            // because the overlay re-lays out after the resize.
            return qAbs(inWindow().center().x() - window->width() / 2.0) <= 1;
        })) << inWindow().center().x();
        // The mark sits against the top edge and stays smaller than 150 by 40 pixels.
        EXPECT_EQ(inWindow().top(), 0);
        EXPECT_LT(inWindow().width(), 150);
        EXPECT_LT(inWindow().height(), 40);
        // Above everything else in the window, popups included: on the
        // window's overlay, where popups go.
        QQuickItem *layer = mark->parentItem();
        // Walks up the parents by class name until the window's overlay is reached; null means the
        // mark is not on the overlay.
        while (layer && qstrcmp(layer->metaObject()->className(), "QQuickOverlay") != 0)
            layer = layer->parentItem();
        EXPECT_NE(layer, nullptr);
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}
