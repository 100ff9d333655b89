/*
 * Receives a remote video track from the SDK and hands its frames to a publication. open() sends a
 * new-video-stream request for the track, keeps the stream handle from the reply and only then
 * subscribes to the client's events. onEvent filters those events down to frames of this stream,
 * takes ownership of each frame buffer and copies it into a QVideoFrame through toVideoFrame. Each
 * valid frame goes to the publication's deliverFrame. The publication is held through a QPointer,
 * so frames are dropped once it is destroyed.
 */
#include "sdk/LiveSdkVideoStream.h"

#include <cstring>

namespace exam {

namespace proto = livekit::proto;

namespace {

// Copies the SDK's I420 buffer into a new frame, plane by plane.
QVideoFrame toVideoFrame(const proto::VideoBufferInfo &info)
{
    const QSize size(int(info.width()), int(info.height()));
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
    // Returns a null frame when the buffer is not three-plane I420 or the new frame cannot be
    // mapped for writing, and onEvent skips it because isValid() is false.
    if (info.type() != proto::I420 || info.components_size() != 3 || !frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int plane = 0; plane < 3; ++plane) {
        const auto &component = info.components(plane);
        // Chroma planes are half size, rounded up: a 641x481 picture has 321x241 U and V planes.
        const int rows = plane == 0 ? size.height() : (size.height() + 1) / 2;
        const int width = plane == 0 ? size.width() : (size.width() + 1) / 2;
        // The SDK gives the plane's address as an integer, which is turned back into a pointer
        // here.
        const auto *from = reinterpret_cast<const uchar *>(static_cast<quintptr>(component.data_ptr()));
        uchar *to = frame.bits(plane);
        const int toStride = frame.bytesPerLine(plane);
        // Each row copies no more than the narrower of the two strides, so neither buffer is
        // overrun when their padding differs.
        const int rowBytes = std::min({width, toStride, int(component.stride())});
        for (int row = 0; row < rows; ++row)
            std::memcpy(to + qsizetype(row) * toStride, from + qsizetype(row) * component.stride(), rowBytes);
    }
    frame.unmap();
    return frame;
}

} // namespace

LiveSdkVideoStream::LiveSdkVideoStream(LiveFfiClient *client, LiveFfiHandle track, LiveTrackPublication *publication,
                                       QObject *parent)
    : QObject(parent)
    , _client(client)
    , _track(std::move(track))
    , _publication(publication)
{
}

bool LiveSdkVideoStream::open(QString *error)
{
    proto::FfiRequest request;
    auto *stream = request.mutable_new_video_stream();
    stream->set_track_handle(_track.id());
    stream->set_type(proto::VIDEO_STREAM_NATIVE);
    stream->set_format(proto::I420);
    stream->set_normalize_stride(true);
    const auto reply = _client->request(request);
    if (!reply.ok()) {
        *error = reply.error;
        return false;
    }
    _stream = _client->own(reply.response.new_video_stream().stream().handle());
    // Connected only after _stream is set, because onEvent matches every event against that
    // handle.
    connect(_client, &LiveFfiClient::eventReceived, this, &LiveSdkVideoStream::onEvent);
    return true;
}

void LiveSdkVideoStream::onEvent(const proto::FfiEvent &event)
{
    // Every event of the client arrives here, and only frame events of this stream pass.
    if (!event.has_video_stream_event() || event.video_stream_event().stream_handle() != _stream.id())
        return;
    const auto &streamEvent = event.video_stream_event();
    if (!streamEvent.has_frame_received())
        return;
    const auto &buffer = streamEvent.frame_received().buffer();
    // Ours from here: dropped once copied.
    const LiveFfiHandle owned = _client->own(buffer.handle());
    const QVideoFrame frame = toVideoFrame(buffer.info());
    if (frame.isValid() && _publication)
        _publication->deliverFrame(frame);
}

} // namespace exam
