/*
 * Converts device frames into 48 kHz mono 16-bit samples. Each frame is averaged to one float, and
 * output samples are interpolated between the previous and current frame at a fixed step. Leftover
 * bytes and the fractional position carry over to the next call.
 */
#include "capture/LiveAudioConverter.h"

#include "capture/LiveAudioCapture.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace exam {

LiveAudioConverter::LiveAudioConverter(const QAudioFormat &from)
    : _from(from)
{
    // E.g. 44100 Hz gives 0.91875, so slightly more outputs than inputs; an invalid format keeps
    // 1.0, but convert() returns nothing.
    if (isValid())
        _step = double(from.sampleRate()) / LiveAudioCapture::sampleRate;
}

float LiveAudioConverter::sampleAt(const char *data) const
{
    switch (_from.sampleFormat()) {
    case QAudioFormat::UInt8:
        // Unsigned 8-bit centres on 128, so 0 maps to -1.
        return (float(quint8(*data)) - 128.0F) / 128.0F;
    case QAudioFormat::Int16:
        return float(qFromUnaligned<qint16>(data)) / 32768.0F;
    case QAudioFormat::Int32:
        return float(double(qFromUnaligned<qint32>(data)) / 2147483648.0);
    case QAudioFormat::Float:
        return qFromUnaligned<float>(data);
    default:
        return 0.0F;
    }
}

float LiveAudioConverter::monoSample(const char *frame) const
{
    const int channels = _from.channelCount();
    const int bytes = _from.bytesPerSample();
    float sum = 0.0F;
    for (int c = 0; c < channels; ++c)
        sum += sampleAt(frame + qsizetype(c) * bytes);
    return sum / float(channels);
}

QByteArray LiveAudioConverter::convert(const QByteArray &bytes)
{
    if (!isValid())
        return {};
    _pending.append(bytes);
    const int frameBytes = _from.bytesPerFrame();
    const qsizetype frames = _pending.size() / frameBytes;
    std::vector<qint16> out;
    out.reserve(size_t(double(frames) / _step) + 2);
    // Input frame i sits at position i + 1 relative to _previous (position 0).
    for (qsizetype i = 0; i < frames; ++i) {
        const float current = monoSample(_pending.constData() + i * frameBytes);
        // With a step of 0.5 the first frame yields outputs at 0, 0.5 and 1.0, leaving 0.5 after
        // the shift; each later frame yields two.
        while (_position <= 1.0) {
            const auto t = float(_position);
            const float value = std::clamp(_previous + (current - _previous) * t, -1.0F, 1.0F);
            out.push_back(qint16(std::lround(value * 32767.0F)));
            _position += _step;
        }
        _position -= 1.0;
        _previous = current;
    }
    _pending.remove(0, frames * frameBytes);
    return {reinterpret_cast<const char *>(out.data()), qsizetype(out.size() * sizeof(qint16))};
}

} // namespace exam
