// The shared video view as a window draws it: frames set on its sink are
// grabbed from the window and read pixel by pixel, under whichever scene back
// end the test's environment names (EXAM_EXPECTED_GRAPHICS), which the test
// checks is the one in use.
#include "Wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

const QColor backdrop(0, 160, 0);
const QColor middle(220, 0, 0);
const QColor sides(0, 0, 220);

QVideoFrame frameOf(const QImage &picture)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    QVideoFrame frame(QVideoFrameFormat(rgba.size(), QVideoFrameFormat::Format_RGBA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const auto line = std::size_t(rgba.bytesPerLine());
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), rgba.constScanLine(y), line);
    frame.unmap();
    return frame;
}

// A wide frame: its middle square in one colour, the thirds left and right
// of it in another, so that each fill mode shows a different part.
QVideoFrame wideFrame()
{
    QImage picture(300, 100, QImage::Format_RGB32);
    picture.fill(sides);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            picture.setPixelColor(x, y, middle);
    return frameOf(picture);
}

QVideoFrame solidFrame(const QColor &colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    return frameOf(picture);
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
           && std::abs(a.blue() - b.blue()) <= 12;
}

std::string name(const QColor &colour)
{
    return colour.name().toStdString();
}

// A window with one 200x200 video view at (20, 20) on the backdrop colour;
// shown by show(), so that a frame can come before the window does.
class Scene
{
public:
    explicit Scene(const char *fillMode)
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        window.setColor(backdrop);
        window.resize(240, 240);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport Exam.Util\n"
                                     "VideoView { x: 20; y: 20; width: 200; height: 200; fillMode: VideoFrames.")
                              + fillMode + " }",
                          QUrl(u"qrc:/VideoScene.qml"_s));
        view.reset(qobject_cast<QQuickItem *>(component.create()));
        error = component.errorString();
        if (view)
            view->setParentItem(window.contentItem());
    }

    QVideoSink *sink() const { return qobject_cast<QVideoSink *>(view->property("videoSink").value<QObject *>()); }

    void show() { window.show(); }

    // The window once its centre shows `colour`; a null image if it never does.
    QImage grabShowing(const QColor &colour)
    {
        QImage drawn;
        const bool shown = waitUntil([&] {
            if (!window.isExposed())
                return false;
            drawn = window.grabWindow();
            return near(drawn.pixelColor(120, 120), colour);
        });
        return shown ? drawn : QImage();
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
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

struct Sample
{
    QPoint at;
    QColor colour;
};

} // namespace

// A wide frame set on the sink before the window shows, in each fill mode:
// cropping shows only the frame's middle across the whole view, fitting
// leaves the backdrop above and below, stretching shows all of it.
TEST(VideoView, DrawsTheFrameInEachFillMode)
{
    const struct
    {
        const char *fillMode;
        std::vector<Sample> samples;
    } cases[] = {
        {"PreserveAspectCrop", {{{23, 120}, middle}, {{217, 120}, middle}, {{120, 23}, middle}, {{120, 217}, middle}}},
        {"PreserveAspectFit", {{{120, 40}, backdrop}, {{120, 200}, backdrop}, {{30, 120}, sides}, {{210, 120}, sides}}},
        {"Stretch", {{{120, 23}, middle}, {{30, 120}, sides}, {{30, 30}, sides}, {{210, 210}, sides}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fillMode);
        Scene scene(c.fillMode);
        ASSERT_NE(scene.view, nullptr) << scene.error.toStdString();
        scene.sink()->setVideoFrame(wideFrame());
        scene.show();
        const QImage drawn = scene.grabShowing(middle);
        ASSERT_FALSE(drawn.isNull()) << "the frame was never drawn";
        expectGraphicsOfThisRun(scene.window);
        EXPECT_TRUE(near(drawn.pixelColor(5, 5), backdrop)) << name(drawn.pixelColor(5, 5));
        for (const Sample &s : c.samples)
            EXPECT_TRUE(near(drawn.pixelColor(s.at), s.colour))
                << s.at.x() << "," << s.at.y() << ": " << name(drawn.pixelColor(s.at));
    }
}

// Nothing is drawn before a frame comes; then each new frame replaces the
// one shown.
TEST(VideoView, ShowsTheNewestFrame)
{
    Scene scene("PreserveAspectCrop");
    ASSERT_NE(scene.view, nullptr) << scene.error.toStdString();
    scene.show();
    ASSERT_FALSE(scene.grabShowing(backdrop).isNull());
    for (const QColor &colour : {middle, sides, QColor(240, 200, 0)}) {
        scene.sink()->setVideoFrame(solidFrame(colour));
        const QImage drawn = scene.grabShowing(colour);
        ASSERT_FALSE(drawn.isNull()) << name(colour) << " was never drawn";
        EXPECT_TRUE(near(drawn.pixelColor(22, 218), colour)) << name(drawn.pixelColor(22, 218));
    }
}
