/*
 * Plays one remote audio track. open() asks the SDK for a native stream of the track at a fixed
 * rate and channel count, owns the stream handle, and only then subscribes to the client's events.
 * onEvent keeps only frame events of this stream: it takes ownership of each frame's buffer,
 * copies its bytes for playback, then drops the buffer. It also counts samples received. The track
 * handle is held for the object's whole life.
 */
#include "sdk/LiveSdkAudioStream.h"

#include "capture/LiveAudioPlayback.h"

namespace exam {

namespace proto = livekit::proto;

namespace {

// Both the stream request and the playback use these, so frames arrive in the format the player
// was opened with.
constexpr int sampleRate = 48000;
constexpr int channels = 1;

} // namespace

LiveSdkAudioStream::LiveSdkAudioStream(LiveFfiClient *client, LiveFfiHandle track, const QString &device,
                                       QObject *parent)
    : QObject(parent)
    , _client(client)
    , _track(std::move(track))
    , _playback(new LiveAudioPlayback(sampleRate, channels, device, this))
{
}

bool LiveSdkAudioStream::open(QString *error)
{
    proto::FfiRequest request;
    auto *stream = request.mutable_new_audio_stream();
    stream->set_track_handle(_track.id());
    stream->set_type(proto::AUDIO_STREAM_NATIVE);
    stream->set_sample_rate(sampleRate);
    stream->set_num_channels(channels);
    const auto reply = _client->request(request);
    if (!reply.ok()) {
        *error = reply.error;
        return false;
    }
    _stream = _client->own(reply.response.new_audio_stream().stream().handle());
    // Subscribed only after _stream is set, so the handle filter never compares against an unset
    // id.
    connect(_client, &LiveFfiClient::eventReceived, this, &LiveSdkAudioStream::onEvent);
    return true;
}

void LiveSdkAudioStream::onEvent(const proto::FfiEvent &event)
{
    if (!event.has_audio_stream_event() || event.audio_stream_event().stream_handle() != _stream.id())
        return;
    const auto &streamEvent = event.audio_stream_event();
    if (!streamEvent.has_frame_received())
        return;
    const auto &frame = streamEvent.frame_received().frame();
    // Ours from here: dropped once copied.
    const LiveFfiHandle owned = _client->own(frame.handle());
    const auto &info = frame.info();
    // Samples per channel times channels times two bytes: 480 samples in 1 channel make 960 bytes.
    const qsizetype bytes = qsizetype(info.samples_per_channel()) * info.num_channels() * qsizetype(sizeof(qint16));
    _samples += info.samples_per_channel();
    // QByteArray copies the bytes here, so the buffer held by owned can be dropped when the method
    // returns.
    _playback->play(QByteArray(reinterpret_cast<const char *>(static_cast<quintptr>(info.data_ptr())), bytes));
}

} // namespace exam
