/*
 * Turns little-endian 16-bit PCM bytes into float samples for the voice detector.
 */
#include "features/inference/vad/VoiceUtils.h"

#include <QtEndian>

namespace exam::voice {

std::vector<float> convertBytesToFloat32(QByteArrayView bytes)
{
    const qsizetype count = bytes.size() / 2;
    std::vector<float> samples(std::size_t(count), 0.0F);
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype k = 0; k < count; ++k)
        samples[std::size_t(k)] = float(qFromLittleEndian<qint16>(data + 2 * k)) / 32768.0F;
    return samples;
}

} // namespace exam::voice
