/*
 * Reads the default microphone as 16 kHz mono 16-bit PCM and feeds each chunk to the base meter.
 * When no input exists, the format is unsupported or the source fails to start, _source stays null
 * and hasMicrophone answers false.
 */
#include "features/camera/data/QtMicrophoneLevel.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace exam {

QtMicrophoneLevel::QtMicrophoneLevel(QObject *parent)
    : MicrophoneLevel(parent)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    _source = new QAudioSource(device, format, this);
    _input = _source->start();
    if (!_input) {
        delete _source;
        _source = nullptr;
        return;
    }
    // Each readyRead hands over everything buffered.
    connect(_input, &QIODevice::readyRead, this, [this] { feedPcm(_input->readAll()); });
}

QtMicrophoneLevel::~QtMicrophoneLevel()
{
    onDispose();
}

void QtMicrophoneLevel::onDispose()
{
    if (_source)
        _source->stop();
}

} // namespace exam
