#include "features/inference/vad/PcmResampler.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace exam {

PcmResampler::PcmResampler(const QAudioFormat &input, int outputRate)
    : _input(input)
    , _outputRate(outputRate)
    , _step(double(input.sampleRate()) / double(outputRate))
{
}

bool PcmResampler::isIdentity() const
{
    return _input.sampleRate() == _outputRate && _input.channelCount() == 1
           && _input.sampleFormat() == QAudioFormat::Int16;
}

float PcmResampler::sampleAt(const char *frame, int channel) const
{
    const char *at = frame + qsizetype(channel) * _input.bytesPerSample();
    switch (_input.sampleFormat()) {
    case QAudioFormat::UInt8:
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
    _partialFrame.remove(0, frames * frameBytes);

    std::vector<qint16> out;
    const auto pending = double(_pending.size());
    const auto toPcm = [](float value) {
        return qint16(std::lround(std::clamp(value, -1.0F, 32767.0F / 32768.0F) * 32768.0F));
    };
    if (_step >= 1.0) {
        while (_next + _step <= pending) {
            const auto first = std::size_t(_next);
            const auto last = std::max(first + 1, std::size_t(_next + _step));
            float sum = 0;
            for (std::size_t k = first; k < last; ++k)
                sum += _pending[k];
            out.push_back(toPcm(sum / float(last - first)));
            _next += _step;
        }
    } else {
        while (_next + 1 < pending) {
            const auto index = std::size_t(_next);
            const auto fraction = float(_next - double(index));
            out.push_back(toPcm(_pending[index] * (1 - fraction) + _pending[index + 1] * fraction));
            _next += _step;
        }
    }
    const auto consumed = std::min(std::size_t(_next), _pending.size());
    _pending.erase(_pending.begin(), _pending.begin() + std::ptrdiff_t(consumed));
    _next -= double(consumed);

    QByteArray result(qsizetype(out.size()) * 2, Qt::Uninitialized);
    for (std::size_t k = 0; k < out.size(); ++k)
        qToLittleEndian(out[k], result.data() + 2 * qsizetype(k));
    return result;
}

} // namespace exam
