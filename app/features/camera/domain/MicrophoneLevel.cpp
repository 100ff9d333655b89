/*
 * Turns a block of little-endian 16-bit PCM into a 0 to 1 meter level on a decibel scale, and
 * notifies only when the level really changes.
 */
#include "features/camera/domain/MicrophoneLevel.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace exam {

namespace {

// The quietest level the meter shows, in dB below full scale.
constexpr qreal floorDb = 60;

} // namespace

qreal MicrophoneLevel::levelOf(const QByteArray &samples)
{
    // An odd trailing byte is ignored, and an empty block reads as silence.
    const qsizetype count = samples.size() / 2;
    if (count == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double sample = qFromLittleEndian<qint16>(samples.constData() + 2 * i) / 32768.0;
        sum += sample * sample;
    }
    const double rms = std::sqrt(sum / double(count));
    if (rms <= 0)
        return 0;
    // An RMS of 0.1 is -20 dBFS, which gives (−20 + 60) / 60 ≈ 0.67; an RMS of 0.001 is -60 dBFS,
    // which gives 0.
    return std::clamp((20 * std::log10(rms) + floorDb) / floorDb, 0.0, 1.0);
}

void MicrophoneLevel::feedPcm(const QByteArray &samples)
{
    const qreal next = levelOf(samples);
    // Adding 1 to both sides keeps the fuzzy compare meaningful near zero, where comparing against
    // 0 directly would never match.
    if (qFuzzyCompare(next + 1, _level + 1))
        return;
    _level = next;
    emit stateChanged();
}

} // namespace exam
