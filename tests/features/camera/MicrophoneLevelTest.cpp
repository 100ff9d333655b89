/*
 * Tests the microphone meter on 16-bit little-endian PCM square waves. It checks how loudness maps
 * to a level and that the meter announces only changes.
 */
#include "features/camera/domain/MicrophoneLevel.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace exam;

namespace {

// `count` samples alternating between +amplitude and -amplitude (full scale 1).
QByteArray squareWave(double amplitude, qsizetype count = 512)
{
    QByteArray samples(count * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        // An amplitude of 0.1 becomes ±3277, which is 0.1 × 32767 rounded.
        const auto value = qint16(std::lround((i % 2 ? -amplitude : amplitude) * 32767));
        qToLittleEndian<qint16>(value, samples.data() + 2 * i);
    }
    return samples;
}

} // namespace

TEST(MicrophoneLevel, MapsLoudnessFromMinus60DbToFullScale)
{
    struct Case
    {
        const char *name;
        QByteArray samples;
        double level;
    };
    // The expected levels put -60 dBFS at 0 and full scale at 1, linear in between. So -20 dBFS
    // gives 40/60 = 2/3, and 0.0005 (about -66 dBFS) clamps to 0.
    const Case cases[] = {
        {"nothing", QByteArray(), 0},
        {"silence", QByteArray(1024, '\0'), 0},
        {"full scale", squareWave(1.0), 1.0},
        {"-20 dBFS", squareWave(0.1), 2.0 / 3.0},
        {"-40 dBFS", squareWave(0.01), 1.0 / 3.0},
        {"below the floor", squareWave(0.0005), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MicrophoneLevel::levelOf(c.samples), c.level, 0.01);
    }
}

TEST(MicrophoneLevel, AnnouncesOnlyAChangedLevel)
{
    MicrophoneLevel meter;
    int changes = 0;
    QObject::connect(&meter, &Notifier::stateChanged, [&changes] { ++changes; });
    meter.feedPcm(squareWave(0.1));
    // The same level fed twice must not emit a second time.
    meter.feedPcm(squareWave(0.1));
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(meter.level(), 2.0 / 3.0, 0.01);
    // Silence drops the level to exactly zero and counts as the second change.
    meter.feedPcm(QByteArray(64, '\0'));
    EXPECT_EQ(meter.level(), 0);
    EXPECT_EQ(changes, 2);
}
