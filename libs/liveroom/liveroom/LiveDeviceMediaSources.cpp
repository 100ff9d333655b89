/*
 * Opens the default camera, microphone or primary screen with Qt and turns each into an appsrc
 * that the room adds to its pipeline. The camera, audio source, capture session and timer are all
 * children of one AppSrcFeeder, so deleting the feeder closes the device. Frames and samples
 * arrive through Qt signals and go into push or pushImage. The first push after the room has
 * removed the element tells the caller to stop the device and schedules the feeder's deletion.
 */
#include "liveroom/LiveDeviceMediaSources.h"

#include "liveroom/LiveGstreamer.h"

#include <QAudioSource>
#include <QCamera>
#include <QGuiApplication>
#include <QImage>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace exam {

namespace {

// Owns one capture device and pushes what it gives into an appsrc. Once the
// room has taken the element and later removed it from its pipeline, the
// feeder closes the device and deletes itself.
class AppSrcFeeder : public QObject
{
public:
    explicit AppSrcFeeder(const char *caps)
    {
        ensureGstreamer();
        _appsrc = gst_element_factory_make("appsrc", nullptr);
        GstCaps *c = gst_caps_from_string(caps);
        // With do-timestamp, each buffer is stamped on arrival. Up to 8 MiB can queue; past that
        // the oldest buffers are dropped, so the Qt thread never waits.
        g_object_set(_appsrc, "caps", c, "is-live", TRUE, "do-timestamp", TRUE, "format", GST_FORMAT_TIME, "max-bytes",
                     guint64(8 * 1024 * 1024), "leaky-type", 2 /* downstream: drop the oldest */, nullptr);
        gst_caps_unref(c);
        gst_object_ref(_appsrc); // ours, beside the floating one the room takes
    }
    ~AppSrcFeeder() override { gst_object_unref(_appsrc); }

    GstElement *element() const { return _appsrc; }

    // False once the room has dropped the element: the device must close.
    bool push(const void *data, qsizetype size)
    {
        // The check runs before a push, so the feeder goes with the first frame after removal.
        // deleteLater keeps it alive while the calling lambda finishes.
        if (released()) {
            deleteLater();
            return false;
        }
        GstBuffer *buffer = gst_buffer_new_memdup(data, gsize(size));
        gst_app_src_push_buffer(GST_APP_SRC(_appsrc), buffer);
        return true;
    }

    bool pushImage(const QImage &image, QSize bound, int fps)
    {
        // For example, a 1920x1080 grab with bound 1280x720 scales to 1280x720, and a 641x481
        // result is cut to 640x480.
        QImage frame =
            image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGBX8888);
        // Even sizes keep the encoder's chroma planes whole.
        frame = frame.copy(0, 0, frame.width() & ~1, frame.height() & ~1);
        // Caps change only when the output size changes, which replaces the 2x2 placeholder on the
        // first frame.
        if (frame.size() != _size) {
            _size = frame.size();
            GstCaps *c = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBx", "width", G_TYPE_INT,
                                             _size.width(), "height", G_TYPE_INT, _size.height(), "framerate",
                                             GST_TYPE_FRACTION, std::max(1, fps), 1, nullptr);
            g_object_set(_appsrc, "caps", c, nullptr);
            gst_caps_unref(c);
        }
        // The frame goes out as one block, so its rows must be packed at width*4 bytes to match
        // the RGBx caps.
        if (frame.bytesPerLine() != qsizetype(frame.width()) * 4)
            frame = frame.copy();
        return push(frame.constBits(), frame.sizeInBytes());
    }

private:
    // Neither in a bin nor floating: the room has taken the floating reference and later removed
    // the element, so only ours remains.
    bool released() const { return !GST_OBJECT_PARENT(_appsrc) && !g_object_is_floating(_appsrc); }

    GstElement *_appsrc = nullptr;
    QSize _size;
};

// Replaced by the real size with the first frame.
constexpr const char *VideoCaps = "video/x-raw,format=RGBx,width=2,height=2,framerate=1/1";

} // namespace

GstElement *LiveDeviceMediaSources::createCamera(QSize size, int fps)
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return nullptr;
    auto *feeder = new AppSrcFeeder(VideoCaps);
    auto *camera = new QCamera(device, feeder);
    // Pick the format closest to the wanted size and rate.
    QCameraFormat best;
    for (const QCameraFormat &format : device.videoFormats()) {
        // Adds the width, height and frame-rate gaps. Wanting 1280x720@30, a 1280x720@15 format
        // scores 15 and a 1920x1080@30 one scores 1000. On a tie, the earlier format stays.
        const auto distance = [&](const QCameraFormat &f) {
            return std::abs(f.resolution().width() - size.width()) + std::abs(f.resolution().height() - size.height())
                   + int(std::abs(f.maxFrameRate() - float(fps)));
        };
        if (best.isNull() || distance(format) < distance(best))
            best = format;
    }
    if (!best.isNull())
        camera->setCameraFormat(best);
    auto *session = new QMediaCaptureSession(feeder);
    auto *sink = new QVideoSink(feeder);
    session->setCamera(camera);
    session->setVideoSink(sink);
    // Once pushImage reports the element released, the camera stops; the feeder deletes it later
    // as its child.
    QObject::connect(sink, &QVideoSink::videoFrameChanged, feeder,
                     [feeder, camera, size, fps](const QVideoFrame &frame) {
                         if (!feeder->pushImage(frame.toImage(), size, fps))
                             camera->stop();
                     });
    camera->start();
    return feeder->element();
}

GstElement *LiveDeviceMediaSources::createMicrophone()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // When the device cannot give 48 kHz mono 16-bit, this returns nullptr rather than converting.
    if (!device.isFormatSupported(format))
        return nullptr;
    auto *feeder = new AppSrcFeeder("audio/x-raw,format=S16LE,rate=48000,channels=1,layout=interleaved");
    auto *source = new QAudioSource(device, format, feeder);
    QIODevice *input = source->start();
    if (!input) {
        GstElement *element = feeder->element();
        // The element starts floating with two references. Sinking keeps the count at 2, deleting
        // the feeder drops it to 1, and the unref frees it.
        gst_object_ref_sink(element);
        delete feeder;
        gst_object_unref(element);
        return nullptr;
    }
    QObject::connect(input, &QIODevice::readyRead, feeder, [feeder, source, input] {
        const QByteArray chunk = input->readAll();
        if (!chunk.isEmpty() && !feeder->push(chunk.constData(), chunk.size()))
            source->stop();
    });
    return feeder->element();
}

GstElement *LiveDeviceMediaSources::createScreen(QSize size, int fps)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    auto *feeder = new AppSrcFeeder(VideoCaps);
    auto *timer = new QTimer(feeder);
    QObject::connect(timer, &QTimer::timeout, feeder, [feeder, timer, size, fps, screen = QPointer<QScreen>(screen)] {
        // When the screen is gone or the grab fails, a black frame of the bound size keeps the
        // stream running.
        QImage image = screen ? screen->grabWindow(0).toImage() : QImage();
        if (image.isNull()) {
            image = QImage(size, QImage::Format_RGBX8888);
            image.fill(Qt::black);
        }
        if (!feeder->pushImage(image, size, fps))
            timer->stop();
    });
    // At 15 fps the interval is 66 ms; max(1, fps) stops a zero or negative rate from dividing by
    // zero.
    timer->start(1000 / std::max(1, fps));
    return feeder->element();
}

} // namespace exam
