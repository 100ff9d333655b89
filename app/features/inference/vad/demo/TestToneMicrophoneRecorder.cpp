/*
 * Simulates a microphone with a test tone. startStream arms two clock timers: one emits a 16-bit
 * PCM chunk every 32 ms, copied to each requested channel; the other, at the amplitude interval,
 * turns the peak seen since its last tick into a dBFS level. stopStream stops both timers, and
 * stop and dispose both go through it.
 */
#include "features/inference/vad/demo/TestToneMicrophoneRecorder.h"

#include "core/time/Clock.h"
#include "core/time/Timer.h"

#include <QtEndian>

#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// At 16 kHz, 32 ms is 512 samples, which is one detector window under the default VadConfig.
constexpr int chunkMs = 32;

} // namespace

TestToneMicrophoneRecorder::TestToneMicrophoneRecorder(Clock *clock, QObject *parent)
    : MicrophoneRecorder(parent)
    , _clock(clock)
{
}

QStringList TestToneMicrophoneRecorder::listInputDevices()
{
    return {u"Test tone"_s};
}

bool TestToneMicrophoneRecorder::startStream(const RecordConfig &config)
{
    // A running stream is stopped first, so a second startStream emits Stop before Record and
    // leaves one set of timers running.
    stopStream();
    // With no clock, or a non-positive rate or channel count, the start fails without emitting
    // Record.
    if (!_clock || config.sampleRate <= 0 || config.channels <= 0)
        return false;
    // Both timers are created on the first successful start and reused afterwards.
    if (!_chunks) {
        _chunks = _clock->createTimer(this);
        _chunks->setRepeating(true);
        connect(_chunks, &Timer::timeout, this, &TestToneMicrophoneRecorder::sendChunk);
        _levelTimer = _clock->createTimer(this);
        _levelTimer->setRepeating(true);
        connect(_levelTimer, &Timer::timeout, this, &TestToneMicrophoneRecorder::readLevel);
    }
    _tone.emplace(config.sampleRate);
    _channels = config.channels;
    _peak = 0;
    _amplitude = {};
    _chunks->start(chunkMs);
    // If no amplitude interval is set, no level readings are emitted.
    if (_levelInterval > 0)
        _levelTimer->start(_levelInterval);
    emit stateChanged(RecordState::Record);
    return true;
}

void TestToneMicrophoneRecorder::sendChunk()
{
    if (!_tone)
        return;
    // For example, 16000 * 32 / 1000 = 512 samples, which is 1024 bytes mono or 2048 with two
    // channels.
    const QByteArray mono = _tone->next(_tone->sampleRate() * chunkMs / 1000);
    const auto *samples = reinterpret_cast<const uchar *>(mono.constData());
    QByteArray chunk;
    chunk.reserve(mono.size() * _channels);
    // The condition skips a trailing odd byte, and the peak is taken from the mono sample before
    // it is copied to each channel.
    for (qsizetype k = 0; k + 1 < mono.size(); k += 2) {
        _peak = std::max(_peak, std::abs(int(qFromLittleEndian<qint16>(samples + k))));
        for (int c = 0; c < _channels; ++c)
            chunk.append(mono.constData() + k, 2);
    }
    emit chunkReady(chunk);
}

void TestToneMicrophoneRecorder::readLevel()
{
    // A peak of 32768 gives 0 dBFS and 16384 about -6.02. Resetting the peak makes each reading
    // cover one interval, while max keeps the highest level since the stream started.
    const double current = _peak <= 0 ? Amplitude::silence : 20.0 * std::log10(double(_peak) / 32768.0);
    _peak = 0;
    _amplitude = {current, std::max(current, _amplitude.max)};
    emit amplitudeChanged(_amplitude);
}

void TestToneMicrophoneRecorder::stop(std::function<void()> done)
{
    stopStream();
    if (done)
        done();
}

void TestToneMicrophoneRecorder::setAmplitudeInterval(int milliseconds)
{
    _levelInterval = milliseconds;
    // A new interval takes effect at once only while a stream runs; otherwise the next startStream
    // uses it.
    if (_levelTimer && _tone && milliseconds > 0)
        _levelTimer->start(milliseconds);
}

void TestToneMicrophoneRecorder::stopStream()
{
    if (_chunks)
        _chunks->stop();
    if (_levelTimer)
        _levelTimer->stop();
    // Stop is emitted only when a tone was active, so a repeated stop emits nothing.
    if (std::exchange(_tone, std::nullopt))
        emit stateChanged(RecordState::Stop);
}

} // namespace exam
