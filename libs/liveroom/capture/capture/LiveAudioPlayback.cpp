#include "capture/LiveAudioPlayback.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// What the output may hold ahead of the speaker: enough to ride over a late
// packet or a busy event loop, short enough to stay in conversation.
constexpr int BufferMs = 120;

QAudioDevice outputNamed(const QString &name)
{
    if (name.isEmpty())
        return QMediaDevices::defaultAudioOutput();
    for (const QAudioDevice &device : QMediaDevices::audioOutputs()) {
        if (device.description() == name || QString::fromUtf8(device.id()) == name)
            return device;
    }
    return QMediaDevices::defaultAudioOutput();
}

} // namespace

struct LiveAudioPlayback::Output
{
    std::unique_ptr<QAudioSink> sink;
    QIODevice *device = nullptr;
    int frameBytes = 0;
};

LiveAudioPlayback::LiveAudioPlayback(int sampleRate, int channels, const QString &device, QObject *parent)
    : QObject(parent)
{
    if (device == u"none"_s)
        return;
    const QAudioDevice output = outputNamed(device);
    if (output.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!format.isValid() || !output.isFormatSupported(format)) {
        qWarning("live room: the audio output cannot play %d Hz, %d channels", sampleRate, channels);
        return;
    }
    auto playing = std::make_unique<Output>();
    playing->sink = std::make_unique<QAudioSink>(output, format);
    playing->sink->setBufferSize(format.bytesForDuration(qint64(BufferMs) * 1000));
    playing->frameBytes = format.bytesPerFrame();
    playing->device = playing->sink->start();
    if (playing->device)
        _output = std::move(playing);
}

LiveAudioPlayback::~LiveAudioPlayback()
{
    if (_output)
        _output->sink->stop();
}

void LiveAudioPlayback::play(const QByteArray &samples)
{
    if (!_output)
        return;
    // Whatever does not fit now is dropped: queuing it would only make
    // everything after it later.
    const qsizetype room = _output->sink->bytesFree();
    const qsizetype whole = std::min(room, samples.size()) / _output->frameBytes * _output->frameBytes;
    if (whole > 0)
        _output->device->write(samples.constData(), whole);
}

bool LiveAudioPlayback::isPlaying() const
{
    return _output != nullptr;
}

} // namespace exam
