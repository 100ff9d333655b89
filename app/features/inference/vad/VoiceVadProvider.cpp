/*
 * Drives session voice detection. The constructor feeds the recorder's state, amplitude and chunk
 * signals into the provider. startRecord creates the detector once; listen then opens a PCM stream
 * and a one-second tick; process runs each chunk through the detector and sends throttled noise
 * reports. Every state change goes through update, which changes a copy and hands the current and
 * new state to replaceState. After onDispose, which the destructor also calls, update changes
 * nothing and startRecord only reports success.
 */
#include "features/inference/vad/VoiceVadProvider.h"

#include "core/time/Clock.h"
#include "features/environment/domain/ReportHelper.h"
#include "features/inference/vad/VoiceUtils.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcVoiceVad, "exam.inference.voice")

using namespace Qt::StringLiterals;

namespace exam {

VoiceVadProvider::VoiceVadProvider(MicrophoneRecorder *recorder, DetectorFactory createDetector,
                                   ReportSender sendReport, Clock *clock, QObject *parent)
    : SessionVoiceDetector(parent)
    , _recorder(recorder)
    , _createDetector(std::move(createDetector))
    , _sendReport(std::move(sendReport))
    , _clock(clock)
{
    // As a Qt child the recorder is deleted with the provider; _recorder is a QPointer and reads
    // null afterwards.
    recorder->setParent(this);
    _state.audioRecorder = recorder;
    // The connections are kept in the state so onDispose can disconnect them by handle; the chunk
    // connection is dropped by recorder->disconnect(this) instead.
    _state.recordSub = std::make_shared<QMetaObject::Connection>(
        connect(recorder, &MicrophoneRecorder::stateChanged, this,
                [this](RecordState recordState) { update([&](VoiceVadState &s) { s.recordState = recordState; }); }));
    recorder->setAmplitudeInterval(amplitudeIntervalMs);
    _state.amplitudeSub = std::make_shared<QMetaObject::Connection>(
        connect(recorder, &MicrophoneRecorder::amplitudeChanged, this,
                [this](const Amplitude &amplitude) { update([&](VoiceVadState &s) { s.amplitude = amplitude; }); }));
    connect(recorder, &MicrophoneRecorder::chunkReady, this, &VoiceVadProvider::process);
}

VoiceVadProvider::~VoiceVadProvider()
{
    onDispose();
}

void VoiceVadProvider::update(const std::function<void(VoiceVadState &)> &change)
{
    if (_disposed)
        return;
    // The change lambdas write to a copy, never to _state directly.
    VoiceVadState next = _state;
    change(next);
    replaceState(_state, std::move(next));
}

void VoiceVadProvider::startRecord(std::function<void(const Result<Unit> &)> done)
{
    // A null callback becomes a no-op, so every later path can call done unconditionally.
    if (!done)
        done = [](const Result<Unit> &) {};
    if (_disposed)
        return done(success(Unit{}));
    // Once the detector exists, each call only starts the stream again and restarts the tick and
    // recordDuration.
    if (_state.isInitialized) {
        listen();
        return done(success(Unit{}));
    }
    // A second call while the first creates the detector waits for that one.
    _creating << std::move(done);
    // Only the first waiting caller starts the factory: three calls before it answers make one
    // creation and three answers.
    if (_creating.size() > 1)
        return;
    // The factory may answer after the provider is deleted, so the callback holds a QPointer and
    // stops when it is null.
    _createDetector([self = QPointer(this)](const Result<std::shared_ptr<VoiceDetector>> &made) {
        if (!self)
            return;
        // The queue is emptied before any caller runs. After a failure, a caller that retries
        // starts a fresh creation; after a success, it finds isInitialized set.
        const auto waiting = std::exchange(self->_creating, {});
        // A successful result holding a null detector counts as a failure too.
        if (made.isLeft() || !made.right()) {
            const QString error = made.isLeft() ? made.left() : u"No voice detector"_s;
            qCWarning(lcVoiceVad) << "The voice detector could not be created:" << error;
            for (const auto &caller : waiting)
                caller(failure<Unit>(error));
            return;
        }
        self->update([&](VoiceVadState &s) {
            s.isInitialized = true;
            s.vad = made.right();
        });
        self->listen();
        for (const auto &caller : waiting)
            caller(success(Unit{}));
    });
}

void VoiceVadProvider::listen()
{
    if (_disposed || !_recorder)
        return;
    // Without permission or PCM support, listen returns before any stream or tick starts, and
    // startRecord still reports success.
    if (!_recorder->hasPermission())
        return;
    if (!_recorder->isEncoderSupported(AudioEncoder::Pcm16bits)) {
        qDebug().noquote() << "pcm16bits is not supported on this platform.";
        qDebug().noquote() << "Supported encoders are:";
        for (AudioEncoder encoder :
             {AudioEncoder::AacLc, AudioEncoder::AacEld, AudioEncoder::AacHe, AudioEncoder::AmrNb, AudioEncoder::AmrWb,
              AudioEncoder::Opus, AudioEncoder::Flac, AudioEncoder::Wav, AudioEncoder::Pcm16bits}) {
            if (_recorder->isEncoderSupported(encoder))
                qDebug().noquote() << "- " + MicrophoneRecorder::encoderName(encoder);
        }
        return;
    }
    qDebug().noquote() << "Input devices:" << _recorder->listInputDevices();
    // A stream that cannot start is let go quietly, like the other steps.
    if (!_recorder->startStream(RecordConfig{}))
        qCInfo(lcVoiceVad) << "The microphone stream did not start";
    // The tick starts whether or not startStream succeeded.
    startTimer();
    update([](VoiceVadState &s) { s.recordDuration = 0; });
}

void VoiceVadProvider::startTimer()
{
    if (!_clock)
        return;
    // The timer is created once from the clock and reused; stop followed by start puts the next
    // tick a full second from now.
    if (!_tick) {
        _tick = _clock->createTimer(this);
        _tick->setRepeating(true);
        connect(_tick, &Timer::timeout, this, [this] { update([](VoiceVadState &s) { s.recordDuration += 1; }); });
    }
    _tick->stop();
    _tick->start(1000);
}

void VoiceVadProvider::process(const QByteArray &chunk)
{
    const std::vector<float> samples = voice::convertBytesToFloat32(chunk);
    // Chunks that arrive before the detector exists are dropped.
    if (!_state.vad) {
        qDebug().noquote() << "Stream is null, cannot accept waveform";
        return;
    }
    _state.vad->acceptWaveform(samples);
    const bool detected = _state.vad->isDetected();
    // Only a change from not speaking to speaking can report. With _lastReportMs at 0, the first
    // detection always sends; detections 3000 ms and 5001 ms after it skip and send respectively.
    if (detected && !_state.isSpeaking) {
        qDebug().noquote() << "Voice detected";
        // Milliseconds since the epoch, from the injected clock while it exists, otherwise from
        // the system clock.
        const qint64 now = _clock ? _clock->nowUtc().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
        if (now - _lastReportMs > reportIntervalMs) {
            // Stored before sending, so chunks processed while the report is
            // on its way send no second one.
            _lastReportMs = now;
            if (_sendReport)
                _sendReport(ReportHelper::createVoiceDetection(), [](const Result<ReportModel> &) {});
        }
        update([](VoiceVadState &s) { s.isSpeaking = true; });
        return;
    }
    update([](VoiceVadState &s) { s.isSpeaking = false; });
}

void VoiceVadProvider::stop(std::function<void()> done)
{
    // Without a recorder, or after disposal, done is still called at once.
    if (!_recorder || _disposed) {
        if (done)
            done();
        return;
    }
    _recorder->stop(std::move(done));
}

void VoiceVadProvider::stopDetector(SessionDone done)
{
    // Adapts the recorder's plain callback to the session callback, which always receives success.
    stop([done = std::move(done)] {
        if (done)
            done(success(Unit{}));
    });
}

void VoiceVadProvider::startDetector(SessionDone done)
{
    startRecord(std::move(done));
}

void VoiceVadProvider::onDispose()
{
    if (_disposed)
        return;
    if (_state.recordSub)
        disconnect(*_state.recordSub);
    if (_state.amplitudeSub)
        disconnect(*_state.amplitudeSub);
    if (_recorder) {
        _recorder->dispose();
        // Removes every connection from the recorder's signals to this provider, chunkReady
        // included, so no chunk reaches process afterwards.
        _recorder->disconnect(this);
    }
    if (_tick)
        _tick->stop();
    // The flag is set last; a second call returns at the top.
    _disposed = true;
}

} // namespace exam
