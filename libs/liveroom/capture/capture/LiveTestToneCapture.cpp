/*
 * Emits a 440 Hz sine at 30 % of full scale as 16-bit chunks; each 10-ms tick sends as many chunks
 * as the clock says are due since start().
 */
#include "capture/LiveTestToneCapture.h"

#include <cmath>
#include <numbers>

namespace exam {

namespace {

// Most chunks sent at once after a stall (a second); older ones are skipped,
// as a live device would have lost them too.
constexpr qint64 MaxCatchUp = 100;

} // namespace

LiveTestToneCapture::LiveTestToneCapture(QObject *parent)
    : LiveAudioCapture(parent)
{
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(10);
    connect(&_timer, &QTimer::timeout, this, &LiveTestToneCapture::sendDue);
}

LiveTestToneCapture::~LiveTestToneCapture() = default;

bool LiveTestToneCapture::start()
{
    _sent = 0;
    _clock.start();
    _timer.start();
    return true;
}

void LiveTestToneCapture::stop()
{
    _timer.stop();
}

void LiveTestToneCapture::sendDue()
{
    // One chunk per 10 ms, counting one at start: at 25 ms three are due; after a 2-s stall 201
    // are due and only the last 100 go.
    const qint64 due = _clock.elapsed() / 10 + 1;
    if (due - _sent > MaxCatchUp)
        _sent = due - MaxCatchUp;
    // A receiver may stop the capture while a chunk is emitted; the loop then ends.
    while (_sent < due && _timer.isActive()) {
        ++_sent;
        emit samplesCaptured(nextChunk());
    }
}

QByteArray LiveTestToneCapture::nextChunk()
{
    QByteArray chunk(qsizetype(samplesPerChunk) * channels * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(chunk.data());
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (int i = 0; i < samplesPerChunk; ++i, ++_sample)
        samples[i] = qint16(std::lround(0.3 * 32767.0 * std::sin(step * double(_sample % sampleRate))));
    return chunk;
}

} // namespace exam
