#pragma once

#include <QAudioFormat>
#include <QByteArray>

namespace exam {

// Turns what an audio device gives (any rate, channel count and sample
// format Qt knows) into the signed 16-bit mono samples at 48 kHz that a
// published track takes: channels averaged, samples scaled, the rate changed
// by linear interpolation (enough for speech). Keeps its place between calls
// so that a stream cut anywhere converts as a whole.
class LiveAudioConverter
{
public:
    explicit LiveAudioConverter(const QAudioFormat &from);

    bool isValid() const { return _from.isValid() && _from.sampleFormat() != QAudioFormat::Unknown; }
    QByteArray convert(const QByteArray &bytes);

private:
    float monoSample(const char *frame) const;
    float sampleAt(const char *data) const;

    QAudioFormat _from;
    double _step = 1.0;     // input frames per output frame
    double _position = 0.0; // of the next output frame, from _previous
    float _previous = 0.0F;
    QByteArray _pending; // a partial input frame
};

} // namespace exam
