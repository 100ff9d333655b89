#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <vector>

namespace exam {

// Turns what a capture device delivers (any rate, channel count and sample
// format Qt knows) into 16-bit little-endian mono PCM at the target rate,
// chunk by chunk: a partial frame or a fraction of an output period carries
// over to the next chunk. Channels are averaged; a lower rate is reached by
// averaging each output period's input (a box filter against aliasing), a
// higher one by linear interpolation.
class PcmResampler
{
public:
    PcmResampler(const QAudioFormat &input, int outputRate);

    QByteArray process(QByteArrayView bytes);
    // Whether the input already is the output, so nothing needs doing.
    bool isIdentity() const;

private:
    float sampleAt(const char *frame, int channel) const;

    QAudioFormat _input;
    int _outputRate;
    QByteArray _partialFrame;
    // Mono input frames not yet used up, the first being frame `_dropped`.
    std::vector<float> _pending;
    qint64 _dropped = 0;
    // Output samples made so far.
    qint64 _produced = 0;
};

} // namespace exam
