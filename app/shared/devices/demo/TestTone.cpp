/*
 * Produces one block of the tone at a time; _sample keeps counting across calls, so each block
 * picks up the sine where the last one left off.
 */
#include "shared/devices/demo/TestTone.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace exam {

TestTone::TestTone(int sampleRate)
    : _sampleRate(std::max(1, sampleRate))
{
}

QByteArray TestTone::next(int samples)
{
    // Two bytes per sample; a negative count gives an empty block.
    QByteArray block(qsizetype(std::max(0, samples)) * 2, Qt::Uninitialized);
    std::uniform_int_distribution<int> noise(-300, 300);
    auto *out = reinterpret_cast<uchar *>(block.data());
    for (qsizetype k = 0; k < samples; ++k, ++_sample) {
        // About -20 dBFS: heard on a level meter, not loud.
        const double tone = 3000.0 * std::sin(2 * std::numbers::pi * 440.0 * double(_sample) / _sampleRate);
        // Peaks stay within ±3300, inside qint16; bytes are written little-endian on any host.
        qToLittleEndian<qint16>(qint16(std::lround(tone) + noise(_noise)), out + 2 * k);
    }
    return block;
}

} // namespace exam
