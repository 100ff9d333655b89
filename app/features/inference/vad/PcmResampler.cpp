/*
 * Converts captured PCM chunks to 16-bit mono at the output rate. Each chunk is added to the
 * partial frame carried over, every whole frame is decoded and averaged into a mono float in
 * _pending, and output samples are made while enough input is there. Output positions come from
 * the running count _produced, not from chunk boundaries, so the same stream cut into other chunks
 * gives the same samples.
 */
#include "features/inference/vad/PcmResampler.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace exam {

PcmResampler::PcmResampler(const QAudioFormat &input, int outputRate)
    : _input(input)
    , _outputRate(outputRate)
{
}

bool PcmResampler::isIdentity() const
{
    // In this case process() copies the bytes through and buffers nothing.
    return _input.sampleRate() == _outputRate && _input.channelCount() == 1
           && _input.sampleFormat() == QAudioFormat::Int16;
}

float PcmResampler::sampleAt(const char *frame, int channel) const
{
    // Channels sit side by side within a frame, e.g. channel 1 of stereo Int16 starts at byte 2.
    const char *at = frame + qsizetype(channel) * _input.bytesPerSample();
    switch (_input.sampleFormat()) {
    case QAudioFormat::UInt8:
        // UInt8 is unsigned around 128: 0 gives -1, 128 gives 0, 255 gives about 0.99.
        return (float(uchar(*at)) - 128.0F) / 128.0F;
    case QAudioFormat::Int16:
        return float(qFromLittleEndian<qint16>(at)) / 32768.0F;
    case QAudioFormat::Int32:
        return float(double(qFromLittleEndian<qint32>(at)) / 2147483648.0);
    case QAudioFormat::Float: {
        float value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    default:
        return 0;
    }
}

QByteArray PcmResampler::process(QByteArrayView bytes)
{
    if (isIdentity())
        return bytes.toByteArray();
    const int frameBytes = _input.bytesPerFrame();
    // A format with no frame size or no rate gives no output and buffers nothing.
    if (frameBytes <= 0 || _input.sampleRate() <= 0)
        return {};
    _partialFrame.append(bytes.data(), bytes.size());
    const qsizetype frames = _partialFrame.size() / frameBytes;
    const int channels = _input.channelCount();
    for (qsizetype i = 0; i < frames; ++i) {
        const char *frame = _partialFrame.constData() + i * frameBytes;
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += sampleAt(frame, channel);
        _pending.push_back(sum / float(channels));
    }
    // Bytes of an incomplete frame stay for the next chunk.
    _partialFrame.remove(0, frames * frameBytes);

    // Output sample n begins at input frame n * in / out, kept as exact
    // integers so that the stream does not depend on how it was cut.
    std::vector<qint16> out;
    const qint64 in = _input.sampleRate();
    const qint64 outRate = _outputRate;
    const qint64 available = _dropped + qint64(_pending.size());
    const auto at = [this](qint64 frame) { return _pending[std::size_t(frame - _dropped)]; };
    const auto toPcm = [](float value) {
        // The clamp keeps 1.0 at 32767 instead of overflowing to 32768; -1.0 gives -32768.
        return qint16(std::lround(std::clamp(value, -1.0F, 32767.0F / 32768.0F) * 32768.0F));
    };
    // Downsampling, e.g. 48000 to 16000 Hz: output n averages input frames 3n to 3n+2 and waits
    // until frame 3n+2 has arrived.
    if (in >= outRate) {
        for (;;) {
            const qint64 first = _produced * in / outRate;
            const qint64 last = (_produced + 1) * in / outRate;
            if (last > available)
                break;
            float sum = 0;
            for (qint64 k = first; k < last; ++k)
                sum += at(k);
            out.push_back(toPcm(sum / float(last - first)));
            ++_produced;
        }
    } else {
        // Upsampling, e.g. 8000 to 16000 Hz: output 3 uses index 24000/16000 = 1 and fraction
        // 8000/16000 = 0.5, halfway between frames 1 and 2; it waits until frame index+1 exists.
        for (;;) {
            const qint64 index = _produced * in / outRate;
            if (index + 1 >= available)
                break;
            const float fraction = float(_produced * in % outRate) / float(outRate);
            out.push_back(toPcm(at(index) * (1 - fraction) + at(index + 1) * fraction));
            ++_produced;
        }
    }
    // Frames before the next output's first frame are no longer needed; _dropped keeps the
    // absolute number of _pending's first frame.
    const qint64 keepFrom = std::min(_produced * in / outRate, available);
    _pending.erase(_pending.begin(), _pending.begin() + std::ptrdiff_t(keepFrom - _dropped));
    _dropped = keepFrom;

    QByteArray result(qsizetype(out.size()) * 2, Qt::Uninitialized);
    for (std::size_t k = 0; k < out.size(); ++k)
        qToLittleEndian(out[k], result.data() + 2 * qsizetype(k));
    return result;
}

} // namespace exam
