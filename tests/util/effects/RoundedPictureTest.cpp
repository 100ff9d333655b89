// Rounded pictures as the scene draws them: each case is grabbed from a
// window and read pixel by pixel, under whichever scene back end the test's
// environment names (EXAM_EXPECTED_GRAPHICS), which the test checks is the
// one in use.
#include "Wait.h"

#include "util/effects/RoundedPicture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

const QColor backdrop(0, 160, 0);
const QColor pictureColour(220, 0, 0);
const QColor cropped(0, 0, 220);

// A wide picture: red in its middle square, blue at the far left and right,
// which filling a square item crops away.
QImage widePicture()
{
    QImage picture(300, 100, QImage::Format_RGB32);
    picture.fill(cropped);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            picture.setPixelColor(x, y, pictureColour);
    return picture;
}

class SolidProvider : public QQuickImageProvider
{
public:
    SolidProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &, QSize *size, const QSize &) override
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(pictureColour);
        *size = image.size();
        return image;
    }
};

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
           && std::abs(a.blue() - b.blue()) <= 12;
}

std::string name(const QColor &colour)
{
    return colour.name().toStdString();
}

// A window showing one inline QML scene on the backdrop colour.
class Scene
{
public:
    explicit Scene(const QByteArray &qml)
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        engine.addImageProvider(u"solid"_s, new SolidProvider);
        window.setColor(backdrop);
        window.resize(320, 240);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Exam.Util\n" + qml, QUrl(u"qrc:/RoundedScene.qml"_s));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        error = component.errorString();
        if (root)
            root->setParentItem(window.contentItem());
        window.show();
    }

    // The window as drawn once `ready` holds. With EXAM_TEST_GRAB_FOLDER
    // set, each grab is also saved there, to be looked at.
    QImage grabWhen(const std::function<bool()> &ready)
    {
        if (!waitUntil([&] { return ready() && window.isExposed(); }))
            return {};
        QImage drawn = window.grabWindow();
        if (const QString folder = qEnvironmentVariable("EXAM_TEST_GRAB_FOLDER"); !folder.isEmpty())
            drawn.save(u"%1/%2-%3.png"_s.arg(folder, qEnvironmentVariable("EXAM_EXPECTED_GRAPHICS")).arg(++grabs()));
        return drawn;
    }

    static int &grabs()
    {
        static int count = 0;
        return count;
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString error;
};

void expectGraphicsOfThisRun(QQuickWindow &window)
{
    const QByteArray expected = qgetenv("EXAM_EXPECTED_GRAPHICS");
    const QSGRendererInterface::GraphicsApi api = window.rendererInterface()->graphicsApi();
    if (expected == "software")
        EXPECT_EQ(api, QSGRendererInterface::Software);
    else if (expected == "opengl")
        EXPECT_EQ(api, QSGRendererInterface::OpenGL);
}

} // namespace

// The picture itself: cropped to cover, centred, with transparent corners.
TEST(RoundedPicture, CoversTheSizeCroppedAndLeavesTheCornersTransparent)
{
    const struct
    {
        QSize size;
        double radius;
        QPoint corner;
        QPoint inside;
    } cases[] = {
        {{100, 100}, 50, {2, 2}, {50, 2}},  // a circle: the top of it is drawn
        {{100, 60}, 16, {1, 58}, {16, 58}}, // a card: past the curve is drawn
        {{40, 80}, 10, {39, 0}, {20, 1}},
    };
    for (const auto &c : cases) {
        const QImage rounded = RoundedPicture::cropAndRound(widePicture(), c.size, c.radius);
        ASSERT_EQ(rounded.size(), c.size);
        EXPECT_EQ(qAlpha(rounded.pixel(c.corner)), 0) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(qAlpha(rounded.pixel(c.inside)), 255) << c.size.width() << "x" << c.size.height();
        EXPECT_TRUE(near(rounded.pixelColor(c.size.width() / 2, c.size.height() / 2), pictureColour));
    }
    // Narrow enough to keep only the red middle of the wide picture.
    const QImage square = RoundedPicture::cropAndRound(widePicture(), {60, 60}, 0);
    EXPECT_TRUE(near(square.pixelColor(0, 30), pictureColour)) << name(square.pixelColor(0, 30));
    EXPECT_TRUE(near(square.pixelColor(59, 30), pictureColour)) << name(square.pixelColor(59, 30));
    EXPECT_TRUE(RoundedPicture::cropAndRound(QImage(), {60, 60}, 10).isNull());
}

// A round avatar and a rounded card in a real scene: the backdrop shows at
// the corners, the picture along the edges and in the middle.
TEST(RoundedImageScene, CornersShowWhatLiesBehind)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(u"wide.png"_s);
    ASSERT_TRUE(widePicture().save(file));
    const QString source = QUrl::fromLocalFile(file).toString();

    const struct
    {
        const char *what;
        QByteArray qml;
        QRect area;
        int radius;
    } cases[] = {
        {"avatar",
         "RoundedImage { x: 20; y: 20; width: 120; height: 120; circle: true; source: \"" + source.toUtf8() + "\" }",
         {20, 20, 120, 120},
         60},
        {"card",
         "RoundedImage { x: 20; y: 20; width: 100; height: 140; radius: 16; source: \"" + source.toUtf8() + "\" }",
         {20, 20, 100, 140},
         16},
        {"provider",
         "RoundedImage { x: 20; y: 20; width: 80; height: 80; radius: 20; source: \"image://solid/x\"; "
         "sourceSize.width: 8 }",
         {20, 20, 80, 80},
         20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(c.qml);
        ASSERT_NE(scene.root, nullptr) << scene.error.toStdString();
        const QImage drawn = scene.grabWhen([&] { return scene.root->property("status").toInt() == 1; });
        ASSERT_FALSE(drawn.isNull());
        expectGraphicsOfThisRun(scene.window);
        const QRect a = c.area;
        for (const QPoint corner : {a.topLeft() + QPoint(1, 1), a.topRight() + QPoint(-1, 1),
                                    a.bottomLeft() + QPoint(1, -1), a.bottomRight() + QPoint(-1, -1)})
            EXPECT_TRUE(near(drawn.pixelColor(corner), backdrop)) << name(drawn.pixelColor(corner));
        for (const QPoint edge :
             {QPoint(a.center().x(), a.top() + 1), QPoint(a.center().x(), a.bottom() - 1),
              QPoint(a.left() + 1, a.center().y()), QPoint(a.right() - 1, a.center().y()), a.center()})
            EXPECT_TRUE(near(drawn.pixelColor(edge), pictureColour)) << name(drawn.pixelColor(edge));
        // Past the curve, along the top: drawn.
        const QPoint pastCurve(a.left() + c.radius + 2, a.top() + 1);
        if (pastCurve.x() < a.center().x())
            EXPECT_TRUE(near(drawn.pixelColor(pastCurve), pictureColour)) << name(drawn.pixelColor(pastCurve));
    }
}

TEST(RoundedImageScene, StatusFollowsTheSource)
{
    const struct
    {
        const char *source;
        int status; // Image's values: Null 0, Ready 1, Error 3
    } cases[] = {
        {"", 0},
        {"image://solid/x", 1},
        {"file:///no/such/picture.png", 3},
        {"image://nosuchprovider/x", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        Scene scene("RoundedImage { width: 40; height: 40; radius: 8; source: \"" + QByteArray(c.source) + "\" }");
        ASSERT_NE(scene.root, nullptr) << scene.error.toStdString();
        EXPECT_TRUE(waitUntil([&] { return scene.root->property("status").toInt() != 2; }));
        EXPECT_EQ(scene.root->property("status").toInt(), c.status);
    }
}

// Corner pieces over live content: the corners take the mask's colour, the
// content shows everywhere else, also after the mask is resized.
TEST(CornerMaskScene, CoversOnlyTheCorners)
{
    Scene scene(R"(Rectangle {
        x: 20; y: 20; width: 200; height: 120; color: "#dc0000"
        CornerMask { anchors.fill: parent; radius: 24; color: "#00a000" }
    })");
    ASSERT_NE(scene.root, nullptr) << scene.error.toStdString();
    for (const QSize size : {QSize(200, 120), QSize(160, 160)}) {
        scene.root->setSize(size);
        const QRect a(QPoint(20, 20), size);
        const QImage drawn = scene.grabWhen([] { return true; });
        ASSERT_FALSE(drawn.isNull());
        expectGraphicsOfThisRun(scene.window);
        for (const QPoint corner : {a.topLeft() + QPoint(1, 1), a.topRight() + QPoint(-1, 1),
                                    a.bottomLeft() + QPoint(1, -1), a.bottomRight() + QPoint(-1, -1)})
            EXPECT_TRUE(near(drawn.pixelColor(corner), backdrop)) << name(drawn.pixelColor(corner));
        for (const QPoint inside : {a.center(), QPoint(a.left() + 26, a.top() + 1), QPoint(a.left() + 1, a.top() + 26),
                                    QPoint(a.right() - 26, a.bottom() - 1), QPoint(a.left() + 10, a.top() + 10)})
            EXPECT_TRUE(near(drawn.pixelColor(inside), pictureColour)) << name(drawn.pixelColor(inside));
    }
}

// Tiles showing copies of one picture share one rounded image; another
// picture, even of the same size, or another size or radius, is rounded
// anew rather than served the first one's corners.
TEST(RoundedPictureSharing, CopiesShareOneRoundedImageAndChangesAreRoundedAgain)
{
    // Each tile holds its own copy of the shared decoded picture.
    const QImage picture = widePicture();
    const QImage first = RoundedPicture::shared(QImage(picture), QSize(40, 40), 10);
    const QImage second = RoundedPicture::shared(QImage(picture), QSize(40, 40), 10);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), second.cacheKey());

    QImage other(300, 100, QImage::Format_RGB32);
    other.fill(cropped);
    const QImage otherRounded = RoundedPicture::shared(other, QSize(40, 40), 10);
    EXPECT_NE(otherRounded.cacheKey(), first.cacheKey());
    EXPECT_TRUE(near(otherRounded.pixelColor(20, 20), cropped));
    EXPECT_TRUE(near(first.pixelColor(20, 20), pictureColour));

    EXPECT_EQ(RoundedPicture::shared(picture, QSize(50, 50), 10).size(), QSize(50, 50));
    EXPECT_NE(RoundedPicture::shared(picture, QSize(40, 40), 0).cacheKey(), first.cacheKey());
}
