/*
 * Tests the shared QML parts of Exam.Widgets. Each test compiles a small QML snippet through one
 * engine set up the way the application sets it up, finds the parts inside it by objectName, and
 * checks their navigation, layout, rounding or styling. Each test ends by checking that no
 * warnings were logged. SetUp initialises the translator before configuring the engine, because
 * the parts take their control names from the translation tables.
 */
#include "Application.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/storage/MemoryTokenStore.h"

#include <QDir>
#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

class SharedPartsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parts name their controls through the translation tables.
        Translator::instance().initialise();
        Application::configureEngine(engine);
    }

    std::unique_ptr<QObject> create(const QString &qml)
    {
        QQmlComponent component(&engine);
        // The three imports are put in front of every snippet so the snippets can use the widget
        // types without imports of their own. The temp-file URL gives the component a local file
        // location to resolve against.
        component.setData((u"import QtQuick\nimport QtQuick.Controls\nimport Exam.Widgets\n"_s + qml).toUtf8(),
                          QUrl::fromLocalFile(QDir::temp().filePath(u"SharedPartsTest.qml"_s)));
        std::unique_ptr<QObject> object(component.create());
        // This uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
        // function that returns a value. Callers therefore ASSERT_TRUE on the returned pointer,
        // which is null when the QML fails to compile.
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        return object;
    }

    // findChild searches the whole object tree and returns nullptr when no item has that name.
    static QQuickItem *child(QObject *root, const QString &name) { return root->findChild<QQuickItem *>(name); }

    exam::testing::MessageCatcher messages;
    QQmlEngine engine;
};

} // namespace

TEST_F(SharedPartsTest, ScreenCardBackButtonsBothPopTheDefaultMarginIsEightyAndTheTitlesTakeTheThemesStyles)
{
    MemoryTokenStore tokens;
    Router router(&tokens);
    // The stack is built three deep so that each of the two back buttons can pop one entry and
    // still leave the auth route underneath.
    router.go(u"/auth"_s);
    router.pushNamed(u"/chatWebRoute"_s);
    router.pushNamed(u"/chatWebRoute"_s);
    ASSERT_TRUE(exam::testing::waitUntil([&] { return router.stack().size() == 3; }));

    auto card = create(
        u"ScreenCard { width: 600; height: 400; showBack: true; Item { objectName: \"body\"; anchors.fill: parent } }"_s);
    ASSERT_TRUE(card);
    card->setProperty("router", QVariant::fromValue(&router));
    QQuickItem *title = child(card.get(), u"screenCardTitle"_s);
    EXPECT_FALSE(title->isVisible());
    // The depth is read again before each click, so the expected sizes are 3→2 for the first
    // button and 2→1 for the second.
    for (const QString &button : {u"screenCardBack"_s, u"screenCardBackEnd"_s}) {
        const auto depth = router.stack().size();
        QMetaObject::invokeMethod(child(card.get(), button), "clicked");
        EXPECT_TRUE(exam::testing::waitUntil([&] { return router.stack().size() == depth - 1; }))
            << button.toStdString();
    }
    QQuickItem *body = child(card.get(), u"body"_s);
    ASSERT_TRUE(exam::testing::waitUntil([&] { return body->width() > 0; }));
    // The body's offset inside the card, minus the card's left padding, is the margin being
    // checked. With a leftPadding of 0, the body must sit at x 80.
    const QPointF origin = body->mapToItem(qobject_cast<QQuickItem *>(card.get()), QPointF(0, 0));
    const qreal padding = card->property("leftPadding").toReal();
    EXPECT_NEAR(origin.x() - padding, 80, 0.5);

    // A title and a subtitle take the theme's large and medium title styles.
    card->setProperty("title", u"عنوان"_s);
    card->setProperty("subtitle", u"زیرعنوان"_s);
    QQuickItem *subtitle = child(card.get(), u"screenCardSubtitle"_s);
    ASSERT_TRUE(title->isVisible() && subtitle->isVisible());
    // 24 and 18 are the pixel sizes of the theme's large and medium title styles.
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 24);
    EXPECT_EQ(subtitle->property("font").value<QFont>().pixelSize(), 18);
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(SharedPartsTest, DesktopChildsGivesTheSideCardSixPartsAndTheMainCardTheRestWhenItGoes)
{
    auto frame = create(u"DesktopChilds { width: 1010; height: 400\n"
                        "  mainCard: Component { Rectangle { objectName: \"main\" } }\n"
                        "  sideCard: Component { Rectangle { objectName: \"side\" } } }"_s);
    ASSERT_TRUE(frame);
    QQuickItem *side = child(frame.get(), u"sidePane"_s);
    QQuickItem *main = child(frame.get(), u"mainPane"_s);
    // Both progress values must reach 1.0 before widths are compared, otherwise the panes may
    // still be animating in.
    ASSERT_TRUE(exam::testing::waitUntil([&] {
        return frame->property("sideProgress").toReal() == 1.0 && frame->property("mainProgress").toReal() == 1.0;
    }));
    EXPECT_NEAR(side->width(), 600, 0.5);
    EXPECT_NEAR(main->width(), 400, 0.5);
    // Clearing sideCard must collapse the side pane to width 0 and give the main pane the whole
    // 1010 width.
    ASSERT_TRUE(frame->setProperty("sideCard", QVariant::fromValue<QQmlComponent *>(nullptr)));
    EXPECT_NEAR(main->width(), 1010, 0.5);
    EXPECT_EQ(side->width(), 0);
    EXPECT_EQ(messages.warnings(), QStringList());
}

// Each pane is rounded with radius 10: its corner shows what lies around
// the frame, a little way in its own content.
TEST_F(SharedPartsTest, DesktopChildsRoundsItsPanes)
{
    auto root = create(u"Window { width: 1010; height: 400; visible: true; color: \"blue\"\n"
                       "  DesktopChilds { objectName: \"frame\"; anchors.fill: parent; surroundColor: \"blue\"\n"
                       "    mainCard: Component { Rectangle { color: \"red\" } }\n"
                       "    sideCard: Component { Rectangle { color: \"red\" } } } }"_s);
    ASSERT_TRUE(root);
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    // grabWindow only returns rendered content once the window has been exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *frame = root->findChild<QObject *>(u"frame"_s);
    ASSERT_TRUE(exam::testing::waitUntil([&] {
        return frame->property("sideProgress").toReal() == 1.0 && frame->property("mainProgress").toReal() == 1.0;
    }));
    for (const char *name : {"sidePane", "mainPane"}) {
        SCOPED_TRACE(name);
        QQuickItem *pane = child(root.get(), QString::fromLatin1(name));
        ASSERT_TRUE(pane);
        const QRectF drawn = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
        const QImage frameImage = window->grabWindow();
        const auto at = [&](QPointF point) {
            // grabWindow returns device pixels, so scene points are scaled by the ratio before
            // sampling.
            return frameImage.pixelColor((point * window->devicePixelRatio()).toPoint());
        };
        // The right and bottom offsets are -2 rather than -1 because the rect's right and bottom
        // edges lie one pixel past the last drawn pixel. With radius 10, each of these points
        // falls outside the rounded arc, so the blue surround shows through.
        for (const QPointF corner : {drawn.topLeft() + QPointF(1, 1), drawn.topRight() + QPointF(-2, 1),
                                     drawn.bottomLeft() + QPointF(1, -2), drawn.bottomRight() + QPointF(-2, -2)})
            EXPECT_EQ(at(corner), QColor(Qt::blue)) << corner.x() << "," << corner.y();
        // Ten pixels in on both axes lies inside the arc, where the pane's red content must show.
        EXPECT_EQ(at(drawn.topLeft() + QPointF(10, 10)), QColor(Qt::red));
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(SharedPartsTest, WarningCardShowsItsTextAsPlainText)
{
    // The markup must come through unchanged as text, which shows that the card does not interpret
    // it as rich text.
    auto card = create(u"WarningCard { width: 400; text: \"<b>x</b>\" }"_s);
    ASSERT_TRUE(card);
    QQuickItem *text = child(card.get(), u"warningText"_s);
    EXPECT_EQ(text->property("text").toString(), u"<b>x</b>"_s);
    EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(messages.warnings(), QStringList());
}
