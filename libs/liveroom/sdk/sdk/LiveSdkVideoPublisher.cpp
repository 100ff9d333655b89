/*
 * Publishes video through an SDK video source of a fixed resolution. open() makes the source and
 * its track. resume() wires the capture either to sendImage or to send. send() maps a frame whose
 * format the SDK takes as it is and describes its planes; any other format goes through sendImage,
 * which brings the picture to one of two 32-bit layouts. captureRequest stamps each request with
 * the time since construction, and submit counts what the SDK accepts. The pixels are read during
 * the request, so mappings and images need only last until submit returns.
 */
#include "sdk/LiveSdkVideoPublisher.h"

#include "ffi/LiveFfiClient.h"
#include "sdk/LiveSdk.h"

#include <QImage>

#include <optional>

namespace exam {

namespace proto = livekit::proto;

namespace {

// The SDK's name for a frame format it takes as it is (its names give the
// bytes' order in memory), or nullopt.
std::optional<proto::VideoBufferType> bufferType(QVideoFrameFormat::PixelFormat format)
{
    using F = QVideoFrameFormat;
    // Formats with an unused fourth byte share the type of their alpha counterparts, since only
    // the byte order picks the type.
    switch (format) {
    case F::Format_YUV420P:
        return proto::I420;
    case F::Format_NV12:
        return proto::NV12;
    case F::Format_RGBA8888:
    case F::Format_RGBX8888:
        return proto::RGBA;
    case F::Format_BGRA8888:
    case F::Format_BGRX8888:
        return proto::BGRA;
    case F::Format_ARGB8888:
    case F::Format_XRGB8888:
        return proto::ARGB;
    case F::Format_ABGR8888:
    case F::Format_XBGR8888:
        return proto::ABGR;
    default:
        return std::nullopt;
    }
}

// Describes a mapped frame to the SDK: planes with their strides, or one
// packed plane.
void describe(const QVideoFrame &frame, proto::VideoBufferType type, proto::VideoBufferInfo *buffer)
{
    buffer->set_type(type);
    buffer->set_width(frame.width());
    buffer->set_height(frame.height());
    // The start of plane 0; planar formats also list each plane below.
    buffer->set_data_ptr(reinterpret_cast<quintptr>(frame.bits(0)));
    // Packed formats have a single plane, described by its stride alone.
    if (frame.planeCount() == 1) {
        buffer->set_stride(frame.bytesPerLine(0));
        return;
    }
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        // The chroma planes of I420 and NV12 have half the rows, rounded up: a height of 481 gives
        // 241.
        const int rows = plane == 0 ? frame.height() : (frame.height() + 1) / 2;
        auto *component = buffer->add_components();
        component->set_data_ptr(reinterpret_cast<quintptr>(frame.bits(plane)));
        component->set_stride(frame.bytesPerLine(plane));
        // Stride times rows: a 640-byte stride over 240 rows is 153600 bytes.
        component->set_size(frame.bytesPerLine(plane) * rows);
    }
}

} // namespace

LiveSdkVideoPublisher::LiveSdkVideoPublisher(LiveFfiClient *client, QSize resolution, CaptureFactory makeCapture,
                                             QObject *parent)
    : LiveSdkTrackPublisher(client, parent)
    , _resolution(resolution)
    , _makeCapture(std::move(makeCapture))
{
    // Timestamps count from construction, so they keep rising across pause and resume.
    _clock.start();
}

LiveSdkVideoPublisher::~LiveSdkVideoPublisher()
{
    // Stops the capture so that no frame arrives while the handles are dropped.
    pause();
}

bool LiveSdkVideoPublisher::open(const QString &name, QString *error)
{
    proto::FfiRequest request;
    auto *newSource = request.mutable_new_video_source();
    newSource->set_type(proto::VIDEO_SOURCE_NATIVE);
    newSource->mutable_resolution()->set_width(_resolution.width());
    newSource->mutable_resolution()->set_height(_resolution.height());
    const auto reply = client()->request(request);
    if (!reply.ok()) {
        *error = reply.error;
        return false;
    }
    setSource(client()->own(reply.response.new_video_source().source().handle()));
    proto::FfiRequest track;
    track.mutable_create_video_track()->set_name(name.toStdString());
    track.mutable_create_video_track()->set_source_handle(source());
    return createTrack(track, error);
}

bool LiveSdkVideoPublisher::resume(QString *error)
{
    auto capture = _makeCapture();
    if (!capture) {
        *error = tr("The video source cannot be opened");
        return false;
    }
    // A picture goes to the SDK as it is; a frame only when the capture has
    // no picture to give.
    if (capture->givesImages())
        connect(capture.get(), &LiveVideoCapture::imageCaptured, this, &LiveSdkVideoPublisher::sendImage);
    else
        connect(capture.get(), &LiveVideoCapture::frameCaptured, this, &LiveSdkVideoPublisher::send);
    if (!capture->start()) {
        *error = capture->error();
        return false;
    }
    _capture = std::move(capture);
    return true;
}

void LiveSdkVideoPublisher::pause()
{
    if (_capture)
        _capture->stop();
    _capture.reset();
}

void LiveSdkVideoPublisher::send(const QVideoFrame &captured)
{
    // A copy, because mapping needs a non-const frame.
    QVideoFrame frame = captured;
    const auto type = bufferType(frame.pixelFormat());
    if (!type) {
        // Any other format goes as a picture in RGBA byte order.
        sendImage(captured.toImage());
        return;
    }
    // A frame that cannot be mapped is dropped.
    if (!frame.map(QVideoFrame::ReadOnly))
        return;
    proto::FfiRequest request;
    describe(frame, *type, captureRequest(request)->mutable_buffer());
    submit(request);
    // Unmapped only after submit, because the SDK reads the pixels during the request.
    frame.unmap();
}

void LiveSdkVideoPublisher::sendImage(const QImage &image)
{
    // 32-bit RGB words lie in memory as B, G, R, X on little-endian
    // machines; RGBX8888 is bytes in that order.
    if (image.isNull())
        return;
    // RGB32 goes as BGRA and RGBX8888 as RGBA; any other format is converted once and sent again,
    // and the converted image then takes one of these two paths.
    const bool words = image.format() == QImage::Format_RGB32;
    if (!words && image.format() != QImage::Format_RGBX8888) {
        sendImage(image.convertToFormat(QImage::Format_RGBX8888));
        return;
    }
    proto::FfiRequest request;
    auto *buffer = captureRequest(request)->mutable_buffer();
    buffer->set_type(words ? proto::BGRA : proto::RGBA);
    buffer->set_width(image.width());
    buffer->set_height(image.height());
    buffer->set_data_ptr(reinterpret_cast<quintptr>(image.constBits()));
    buffer->set_stride(image.bytesPerLine());
    submit(request);
}

livekit::proto::CaptureVideoFrameRequest *LiveSdkVideoPublisher::captureRequest(proto::FfiRequest &request) const
{
    auto *capture = request.mutable_capture_video_frame();
    capture->set_source_handle(source());
    // Nanoseconds to microseconds: 2.5 s since construction give 2500000.
    capture->set_timestamp_us(_clock.nsecsElapsed() / 1000);
    capture->set_rotation(proto::VIDEO_ROTATION_0);
    return capture;
}

void LiveSdkVideoPublisher::submit(const proto::FfiRequest &request)
{
    // The SDK copies the pixels before the request returns.
    const auto reply = client()->request(request);
    if (reply.ok()) {
        // Counts only the frames the SDK accepted.
        ++_framesSent;
    } else if (!_warned) {
        _warned = true;
        qCWarning(lcLiveSdk, "%s", qUtf8Printable(reply.error));
    }
}

} // namespace exam
