/*
 * Every 100 ms of the clock, feeds the meter the next block of the tone. Without a clock nothing
 * is fed, though hasMicrophone still answers true.
 */
#include "features/camera/demo/TestToneMicrophoneLevel.h"

#include "core/time/Clock.h"
#include "core/time/Timer.h"

namespace exam {

namespace {

constexpr int blockMs = 100;

} // namespace

TestToneMicrophoneLevel::TestToneMicrophoneLevel(Clock *clock, QObject *parent)
    : MicrophoneLevel(parent)
{
    if (!clock)
        return;
    _timer = clock->createTimer(this);
    _timer->setRepeating(true);
    // The block length follows the tone's rate; for example, at 16000 Hz a block is 16000 × 100 /
    // 1000 = 1600 samples.
    connect(_timer, &Timer::timeout, this, [this] { feedPcm(_tone.next(_tone.sampleRate() * blockMs / 1000)); });
    _timer->start(blockMs);
}

void TestToneMicrophoneLevel::onDispose()
{
    if (_timer)
        _timer->stop();
}

} // namespace exam
