// The shared video view as a window draws it: frames set on its sink are
// grabbed from the window and read pixel by pixel, under whichever scene back
// end the test's environment names (EXAM_EXPECTED_GRAPHICS), which the test
// checks is the one in use.
#include "Wait.h"

#include "util/video/VideoFrameImage.h"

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

QVideoFrame rgbaFrameOf(const QImage &picture)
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

// BT.601 in video range, what a frame that names no colour space carries.
int lumaOf(const QColor &c)
{
    return 16 + (65 * c.red() + 129 * c.green() + 25 * c.blue() + 128) / 256;
}

int blueDifferenceOf(const QColor &c)
{
    return 128 + (-38 * c.red() - 74 * c.green() + 112 * c.blue() + 128) / 256;
}

int redDifferenceOf(const QColor &c)
{
    return 128 + (112 * c.red() - 94 * c.green() - 18 * c.blue() + 128) / 256;
}

// A 4:2:0 frame of the picture (even sizes), its U and V planes apart
// (YUV420P) or interleaved (NV12); chroma from each 2x2 block's top left.
QVideoFrame yuvFrameOf(const QImage &picture, QVideoFrameFormat::PixelFormat format)
{
    QVideoFrame frame(QVideoFrameFormat(picture.size(), format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const bool interleaved = format == QVideoFrameFormat::Format_NV12;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            frame.bits(0)[qsizetype(y) * frame.bytesPerLine(0) + x] = uchar(lumaOf(c));
            if (x % 2 || y % 2)
                continue;
            const qsizetype row = qsizetype(y / 2) * frame.bytesPerLine(1);
            if (interleaved) {
                frame.bits(1)[row + x] = uchar(blueDifferenceOf(c));
                frame.bits(1)[row + x + 1] = uchar(redDifferenceOf(c));
            } else {
                frame.bits(1)[row + x / 2] = uchar(blueDifferenceOf(c));
                frame.bits(2)[qsizetype(y / 2) * frame.bytesPerLine(2) + x / 2] = uchar(redDifferenceOf(c));
            }
        }
    }
    frame.unmap();
    return frame;
}

// The formats the frames of a test come in: RGBA as from a file, and the
// two 4:2:0 layouts that decoders and cameras give.
const QVideoFrameFormat::PixelFormat formats[] = {QVideoFrameFormat::Format_RGBA8888, QVideoFrameFormat::Format_YUV420P,
                                                  QVideoFrameFormat::Format_NV12};

QVideoFrame frameOf(const QImage &picture, QVideoFrameFormat::PixelFormat format)
{
    return format == QVideoFrameFormat::Format_RGBA8888 ? rgbaFrameOf(picture) : yuvFrameOf(picture, format);
}

// A wide frame: its middle square in one colour, the thirds left and right
// of it in another, so that each fill mode shows a different part.
QVideoFrame wideFrame(QVideoFrameFormat::PixelFormat format)
{
    QImage picture(300, 100, QImage::Format_RGB32);
    picture.fill(sides);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            picture.setPixelColor(x, y, middle);
    return frameOf(picture, format);
}

QVideoFrame solidFrame(const QColor &colour, QVideoFrameFormat::PixelFormat format)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    return frameOf(picture, format);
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

// A wide frame set on the sink before the window shows, in each fill mode
// and format: cropping shows only the frame's middle across the whole view,
// fitting leaves the backdrop above and below, stretching shows all of it.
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
    for (const QVideoFrameFormat::PixelFormat format : formats) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.fillMode) + " " + QVideoFrameFormat::pixelFormatToString(format).toStdString());
            Scene scene(c.fillMode);
            ASSERT_NE(scene.view, nullptr) << scene.error.toStdString();
            scene.sink()->setVideoFrame(wideFrame(format));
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
}

// Nothing is drawn before a frame comes; then each new frame replaces the
// one shown.
TEST(VideoView, ShowsTheNewestFrame)
{
    Scene scene("PreserveAspectCrop");
    ASSERT_NE(scene.view, nullptr) << scene.error.toStdString();
    scene.show();
    ASSERT_FALSE(scene.grabShowing(backdrop).isNull());
    // Each in another format, so that the view also follows a change of it.
    const QColor colours[] = {middle, sides, QColor(240, 200, 0)};
    for (int i = 0; i < 3; ++i) {
        const QColor colour = colours[i];
        scene.sink()->setVideoFrame(solidFrame(colour, formats[i]));
        const QImage drawn = scene.grabShowing(colour);
        ASSERT_FALSE(drawn.isNull()) << name(colour) << " was never drawn";
        EXPECT_TRUE(near(drawn.pixelColor(22, 218), colour)) << name(drawn.pixelColor(22, 218));
    }
}

// A 4:2:0 frame converted for the software back end: only the part shown,
// at the size shown, each quarter of the frame in its own colour.
TEST(VideoView, ConvertsThePartShownAtTheSizeShown)
{
    const QColor quarters[] = {middle, sides, QColor(240, 200, 0), QColor(250, 250, 250)};
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixelColor(x, y, quarters[(y / 24) * 2 + x / 32]);
    for (const QVideoFrameFormat::PixelFormat format :
         {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_NV12}) {
        SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
        const QVideoFrame frame = frameOf(picture, format);
        const QImage corner = exam::VideoFrameImage::convert(frame, QRectF(32, 0, 32, 24), QSize(10, 7));
        ASSERT_EQ(corner.size(), QSize(10, 7));
        for (const QPoint at : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 6), QPoint(9, 6), QPoint(5, 3)})
            EXPECT_TRUE(near(corner.pixelColor(at), quarters[1]))
                << at.x() << "," << at.y() << ": " << name(corner.pixelColor(at));
        const QImage whole = exam::VideoFrameImage::convert(frame, QRectF(0, 0, 64, 48), QSize(16, 12));
        ASSERT_EQ(whole.size(), QSize(16, 12));
        const QPoint centres[] = {{3, 3}, {12, 3}, {3, 8}, {12, 8}};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(near(whole.pixelColor(centres[i]), quarters[i]))
                << i << ": " << name(whole.pixelColor(centres[i]));
    }
}
