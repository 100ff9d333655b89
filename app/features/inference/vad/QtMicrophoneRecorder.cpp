/*
 * Captures the default audio input through QAudioSource and emits its data as 16-bit PCM chunks,
 * converting with PcmResampler when the device does not take the asked format. readAvailable
 * forwards each chunk and keeps its loudest sample. A repeating timer from the Clock turns that
 * peak into a dBFS Amplitude reading and resets it. startStream, stop and dispose all go through
 * closeSource, which stops the timer and lets go of the source.
 */
#include "features/inference/vad/QtMicrophoneRecorder.h"

#include "core/time/Clock.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QtEndian>

#include <cmath>

Q_LOGGING_CATEGORY(lcMicrophone, "exam.inference.microphone")

namespace exam {

namespace {

RecordState recordState(QAudio::State state)
{
    switch (state) {
    case QAudio::ActiveState:
    // Idle, started but with no data yet, counts as recording.
    case QAudio::IdleState:
        return RecordState::Record;
    case QAudio::SuspendedState:
        return RecordState::Pause;
    case QAudio::StoppedState:
        break;
    }
    return RecordState::Stop;
}

double toDbfs(int peak)
{
    // A peak of 32768 gives 0 dBFS and 16384 about -6 dBFS; zero gives the silence value instead
    // of log10(0).
    return peak <= 0 ? Amplitude::silence : 20.0 * std::log10(double(peak) / 32768.0);
}

} // namespace

QtMicrophoneRecorder::QtMicrophoneRecorder(Clock *clock, QObject *parent)
    : MicrophoneRecorder(parent)
    , _clock(clock)
{
    // Without a clock there are no level readings; setAmplitudeInterval then only stores the
    // interval.
    if (_clock) {
        _levelTimer = _clock->createTimer(this);
        _levelTimer->setRepeating(true);
        connect(_levelTimer, &Timer::timeout, this, &QtMicrophoneRecorder::readLevel);
    }
}

QtMicrophoneRecorder::~QtMicrophoneRecorder()
{
    closeSource();
}

bool QtMicrophoneRecorder::hasPermission()
{
    // The desktop asks no permission: a microphone that exists may be used.
    return !QMediaDevices::audioInputs().isEmpty();
}

bool QtMicrophoneRecorder::isEncoderSupported(AudioEncoder encoder)
{
    return encoder == AudioEncoder::Pcm16bits;
}

QStringList QtMicrophoneRecorder::listInputDevices()
{
    QStringList names;
    for (const QAudioDevice &device : QMediaDevices::audioInputs())
        names << device.description();
    return names;
}

bool QtMicrophoneRecorder::startStream(const RecordConfig &config)
{
    // Any earlier stream is closed first, so at most one source exists.
    closeSource();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    QAudioFormat wanted;
    wanted.setSampleRate(config.sampleRate);
    wanted.setChannelCount(config.channels);
    wanted.setSampleFormat(QAudioFormat::Int16);
    QAudioFormat format = wanted;
    // Cleared so that a resampler made for an earlier device format is never used with this one.
    _resampler.reset();
    if (!device.isFormatSupported(wanted)) {
        format = device.preferredFormat();
        qCInfo(lcMicrophone) << "The microphone captures at" << format.sampleRate() << "Hz with"
                             << format.channelCount() << "channels; converting to" << config.sampleRate << "Hz";
        _resampler.emplace(format, config.sampleRate);
    }
    // Qt applies no gain control, echo cancellation or noise suppression of
    // its own, which is what the recording wants.
    _source = new QAudioSource(device, format, this);
    connect(_source, &QAudioSource::stateChanged, this,
            [this](QAudio::State state) { emit stateChanged(recordState(state)); });
    // QAudioSource::start() gives the device to read from, or null when capture cannot begin; the
    // half-made source is then closed.
    _io = _source->start();
    if (!_io) {
        closeSource();
        return false;
    }
    connect(_io, &QIODevice::readyRead, this, &QtMicrophoneRecorder::readAvailable);
    // The peak and the maximum restart with each stream.
    _peak = 0;
    _amplitude = {};
    // The timer starts only if an interval was set beforehand.
    if (_levelTimer && _levelInterval > 0)
        _levelTimer->start(_levelInterval);
    return true;
}

void QtMicrophoneRecorder::readAvailable()
{
    if (!_io)
        return;
    QByteArray chunk = _io->readAll();
    if (_resampler)
        chunk = _resampler->process(chunk);
    // The resampler gives nothing until the input holds one full output sample, and an empty chunk
    // is never emitted.
    if (chunk.isEmpty())
        return;
    const auto *data = reinterpret_cast<const uchar *>(chunk.constData());
    // Samples are read in byte pairs; a trailing odd byte is skipped.
    for (qsizetype k = 0; k + 1 < chunk.size(); k += 2)
        _peak = std::max(_peak, std::abs(int(qFromLittleEndian<qint16>(data + k))));
    emit chunkReady(chunk);
}

void QtMicrophoneRecorder::readLevel()
{
    if (!_source)
        return;
    const double current = toDbfs(_peak);
    _peak = 0;
    // max keeps the loudest reading since the stream started.
    _amplitude = {current, std::max(current, _amplitude.max)};
    emit amplitudeChanged(_amplitude);
}

void QtMicrophoneRecorder::stop(std::function<void()> done)
{
    closeSource();
    // closeSource stops at once, so done runs before stop returns.
    if (done)
        done();
}

void QtMicrophoneRecorder::setAmplitudeInterval(int milliseconds)
{
    _levelInterval = milliseconds;
    // A new interval takes effect at once while streaming; otherwise it is used by the next
    // startStream.
    if (_levelTimer && _source && milliseconds > 0)
        _levelTimer->start(milliseconds);
}

void QtMicrophoneRecorder::dispose()
{
    closeSource();
}

void QtMicrophoneRecorder::closeSource()
{
    if (_levelTimer)
        _levelTimer->stop();
    if (!_source)
        return;
    QAudioSource *source = std::exchange(_source, nullptr);
    source->stop();
    // The stopped state was announced by stop(); nothing more comes from it.
    source->disconnect(this);
    source->deleteLater();
    // Cleared so that a readyRead still queued finds no device and returns.
    _io.clear();
}

} // namespace exam
