/*
 * Publishes microphone audio through an SDK audio source. open() makes the source, with the
 * capture's rate and channels and with echo cancellation, noise suppression and gain control, then
 * the track on it. open() must come before resume(), because send() names source(). Each chunk
 * from the capture goes by address in a capture request, and a shared copy stays in _inFlight
 * under the request's async id until the SDK's capture event removes it. On destruction the
 * capture stops and the unread chunks pass to LiveSdk.
 */
#include "sdk/LiveSdkAudioPublisher.h"

#include "ffi/LiveFfiClient.h"
#include "sdk/LiveSdk.h"

namespace exam {

namespace proto = livekit::proto;

namespace {

// Chunks waiting for the SDK beyond this (half a second) are dropped rather
// than queued, so that a stalled SDK neither delays the sound nor grows memory.
constexpr int maxInFlight = 50;
// How much the SDK's source buffers before encoding.
constexpr int queueMs = 100;

} // namespace

LiveSdkAudioPublisher::LiveSdkAudioPublisher(LiveFfiClient *client, CaptureFactory makeCapture, QObject *parent)
    : LiveSdkTrackPublisher(client, parent)
    , _makeCapture(std::move(makeCapture))
{
    // Connected for the whole life of the publisher; other publishers' ids just miss in remove.
    connect(client, &LiveFfiClient::eventReceived, this, &LiveSdkAudioPublisher::onEvent);
}

LiveSdkAudioPublisher::~LiveSdkAudioPublisher()
{
    // Stopping first means no chunk enters _inFlight after it has been handed over.
    pause();
    // This object will see no more capture events, so LiveSdk holds the unread chunks until their
    // events arrive.
    LiveSdk::instance()->keepUntilCaptured(_inFlight);
}

bool LiveSdkAudioPublisher::open(const QString &name, QString *error)
{
    proto::FfiRequest request;
    auto *newSource = request.mutable_new_audio_source();
    newSource->set_type(proto::AUDIO_SOURCE_NATIVE);
    newSource->set_sample_rate(LiveAudioCapture::sampleRate);
    newSource->set_num_channels(LiveAudioCapture::channels);
    newSource->set_queue_size_ms(queueMs);
    auto *options = newSource->mutable_options();
    options->set_echo_cancellation(true);
    options->set_noise_suppression(true);
    options->set_auto_gain_control(true);
    const auto reply = client()->request(request);
    if (!reply.ok()) {
        *error = reply.error;
        return false;
    }
    // The source is owned from here, even if making the track fails.
    setSource(client()->own(reply.response.new_audio_source().source().handle()));
    proto::FfiRequest track;
    track.mutable_create_audio_track()->set_name(name.toStdString());
    track.mutable_create_audio_track()->set_source_handle(source());
    return createTrack(track, error);
}

bool LiveSdkAudioPublisher::resume(QString *error)
{
    auto capture = _makeCapture();
    if (!capture) {
        *error = tr("The microphone cannot be opened");
        return false;
    }
    // Connected before start so that the first chunk is not lost.
    connect(capture.get(), &LiveAudioCapture::samplesCaptured, this, &LiveSdkAudioPublisher::send);
    if (!capture->start()) {
        *error = capture->error();
        return false;
    }
    _capture = std::move(capture);
    return true;
}

void LiveSdkAudioPublisher::pause()
{
    if (_capture)
        _capture->stop();
    _capture.reset();
}

void LiveSdkAudioPublisher::send(const QByteArray &samples)
{
    // Bytes divided by two bytes a sample times the channel count: 1920 bytes in 2 channels give
    // 480; an incomplete trailing sample is cut off.
    const int perChannel = int(samples.size() / (sizeof(qint16) * LiveAudioCapture::channels));
    // Empty chunks, and chunks past the in-flight limit, are dropped without a warning.
    if (perChannel == 0 || _inFlight.size() >= maxInFlight)
        return;
    proto::FfiRequest request;
    auto *capture = request.mutable_capture_audio_frame();
    capture->set_source_handle(source());
    auto *buffer = capture->mutable_buffer();
    // The SDK reads from this address after the request returns, which is why the bytes are kept
    // in _inFlight.
    buffer->set_data_ptr(reinterpret_cast<quintptr>(samples.constData()));
    buffer->set_num_channels(LiveAudioCapture::channels);
    buffer->set_sample_rate(LiveAudioCapture::sampleRate);
    buffer->set_samples_per_channel(perChannel);
    const auto reply = client()->request(request);
    if (reply.ok() && reply.response.has_capture_audio_frame()) {
        // A shared copy: the bytes stay where the request said they are.
        _inFlight.insert(reply.response.capture_audio_frame().async_id(), samples);
    } else if (!_warned) {
        // Warned once per publisher, so a failing SDK does not log every 10 ms chunk.
        _warned = true;
        qCWarning(lcLiveSdk, "%s", qUtf8Printable(reply.error));
    }
}

void LiveSdkAudioPublisher::onEvent(const proto::FfiEvent &event)
{
    // Removing the copy lets the chunk's bytes go now that the SDK has read them.
    if (event.has_capture_audio_frame())
        _inFlight.remove(event.capture_audio_frame().async_id());
}

} // namespace exam
