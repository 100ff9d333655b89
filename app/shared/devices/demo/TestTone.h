#pragma once

#include <QByteArray>

#include <random>

namespace exam {

// The stand-in microphone's sound: a quiet 440 Hz tone with a little noise,
// as signed 16-bit mono samples, continuous from one block to the next.
class TestTone
{
public:
    explicit TestTone(int sampleRate = 16000);

    QByteArray next(int samples);
    int sampleRate() const { return _sampleRate; }

private:
    int _sampleRate;
    qint64 _sample = 0;
    std::minstd_rand _noise{440};
};

} // namespace exam
