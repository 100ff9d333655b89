#include "sdk/LiveSdkVideoPublisher.h"

#include "sdk/LiveSdk.h"

#include <QImage>

#include <cstring>
#include <optional>

namespace exam {

namespace proto = livekit::proto;

namespace {

// The SDK's name for a frame format it takes as it is (its names give the
// bytes' order in memory), or nullopt.
std::optional<proto::VideoBufferType> bufferType(QVideoFrameFormat::PixelFormat format)
{
    using F = QVideoFrameFormat;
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
    buffer->set_data_ptr(reinterpret_cast<quintptr>(frame.bits(0)));
    if (frame.planeCount() == 1) {
        buffer->set_stride(frame.bytesPerLine(0));
        return;
    }
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        const int rows = plane == 0 ? frame.height() : (frame.height() + 1) / 2;
        auto *component = buffer->add_components();
        component->set_data_ptr(reinterpret_cast<quintptr>(frame.bits(plane)));
        component->set_stride(frame.bytesPerLine(plane));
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
    _clock.start();
}

LiveSdkVideoPublisher::~LiveSdkVideoPublisher()
{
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
    QVideoFrame frame = captured;
    const auto type = bufferType(frame.pixelFormat());
    if (!type) {
        // Any other format goes through an image in RGBA byte order.
        frame = QVideoFrame(QVideoFrameFormat(frame.size(), QVideoFrameFormat::Format_RGBA8888));
        const QImage image = captured.toImage().convertToFormat(QImage::Format_RGBA8888);
        if (image.isNull() || !frame.map(QVideoFrame::WriteOnly))
            return;
        for (int row = 0; row < image.height(); ++row)
            std::memcpy(frame.bits(0) + qsizetype(row) * frame.bytesPerLine(0), image.constScanLine(row),
                        std::min<qsizetype>(image.bytesPerLine(), frame.bytesPerLine(0)));
        frame.unmap();
    }
    if (!frame.map(QVideoFrame::ReadOnly))
        return;
    proto::FfiRequest request;
    auto *capture = request.mutable_capture_video_frame();
    capture->set_source_handle(source());
    capture->set_timestamp_us(_clock.nsecsElapsed() / 1000);
    capture->set_rotation(proto::VIDEO_ROTATION_0);
    describe(frame, type.value_or(proto::RGBA), capture->mutable_buffer());
    // The SDK copies the frame before the request returns.
    const auto reply = client()->request(request);
    frame.unmap();
    if (reply.ok()) {
        ++_framesSent;
    } else if (!_warned) {
        _warned = true;
        qCWarning(lcLiveSdk, "%s", qUtf8Printable(reply.error));
    }
}

} // namespace exam
