/*
 * Opens the default audio input through QAudioSource, converting from the device's preferred
 * format when it cannot give the wanted 16-bit format, and emits the bytes in fixed-size chunks.
 * start() links readyRead to read() and state changes to onStateChanged(); stop() cuts both links,
 * stops the source and deletes it later.
 */
#include "capture/LiveMicrophoneCapture.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QAudioFormat wantedFormat()
{
    QAudioFormat format;
    format.setSampleRate(LiveAudioCapture::sampleRate);
    format.setChannelCount(LiveAudioCapture::channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

LiveMicrophoneCapture::LiveMicrophoneCapture(QObject *parent)
    : LiveAudioCapture(parent)
{
}

LiveMicrophoneCapture::~LiveMicrophoneCapture()
{
    stop();
}

bool LiveMicrophoneCapture::start()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        setError(u"This computer has no microphone."_s);
        return false;
    }
    QAudioFormat format = wantedFormat();
    // Dropped so that a converter from an earlier start() is not applied to a device that now
    // gives the wanted format.
    _converter.reset();
    if (!device.isFormatSupported(format)) {
        format = device.preferredFormat();
        _converter.emplace(format);
        if (!_converter->isValid()) {
            setError(u"The microphone gives no format this program can read."_s);
            return false;
        }
    }
    // Bytes an earlier run left short of a whole chunk are thrown away.
    _chunker.clear();
    _source = std::make_unique<QAudioSource>(device, format);
    _input = _source->start();
    if (!_input) {
        setError(u"The microphone could not be opened."_s);
        _source.reset();
        return false;
    }
    connect(_input, &QIODevice::readyRead, this, &LiveMicrophoneCapture::read);
    connect(_source.get(), &QAudioSource::stateChanged, this, &LiveMicrophoneCapture::onStateChanged);
    return true;
}

void LiveMicrophoneCapture::stop()
{
    if (!_source)
        return;
    // Disconnected first, so the stateChanged that stopping emits never reaches onStateChanged()
    // and calls stop() again.
    _source->disconnect(this);
    if (_input)
        _input->disconnect(this);
    _source->stop();
    _input = nullptr;
    // Deleted later: stop() may run inside one of its signals.
    _source.release()->deleteLater();
}

void LiveMicrophoneCapture::read()
{
    if (!_input)
        return;
    const QByteArray bytes = _input->readAll();
    for (const QByteArray &chunk : _chunker.push(_converter ? _converter->convert(bytes) : bytes))
        emit samplesCaptured(chunk);
}

void LiveMicrophoneCapture::onStateChanged()
{
    // An underrun only means the buffer ran dry for a moment; any other error ends the capture.
    if (!_source || _source->error() == QAudio::NoError || _source->error() == QAudio::UnderrunError)
        return;
    stop();
    fail(u"The microphone stopped."_s);
}

} // namespace exam
