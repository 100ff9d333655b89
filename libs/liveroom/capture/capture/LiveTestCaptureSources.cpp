/*
 * Wraps each synthetic capture so that one process-wide counter rises when it is made and falls
 * when it is destroyed; liveSources() reads that counter, which every LiveTestCaptureSources
 * shares.
 */
#include "capture/LiveCaptureSources.h"
#include "capture/LiveTestPatternCapture.h"
#include "capture/LiveTestToneCapture.h"

#include <atomic>

namespace exam {

namespace {

// Atomic because a capture may be destroyed on a thread other than the one reading the count.
std::atomic<int> liveCount{0};

// Counts capture as alive until it is destroyed.
template<typename Capture>
std::unique_ptr<Capture> counted(std::unique_ptr<Capture> capture)
{
    ++liveCount;
    QObject::connect(capture.get(), &QObject::destroyed, [] { --liveCount; });
    return capture;
}

} // namespace

int LiveTestCaptureSources::liveSources() const
{
    return liveCount;
}

std::unique_ptr<LiveVideoCapture> LiveTestCaptureSources::createCamera(QSize size, int fps)
{
    return counted<LiveVideoCapture>(std::make_unique<LiveTestPatternCapture>(_cameraPattern, size, fps));
}

std::unique_ptr<LiveAudioCapture> LiveTestCaptureSources::createMicrophone()
{
    return counted<LiveAudioCapture>(std::make_unique<LiveTestToneCapture>());
}

std::unique_ptr<LiveVideoCapture> LiveTestCaptureSources::createScreen(QSize size, int fps)
{
    // The screen always shows still colour bars, whatever the camera pattern.
    return counted<LiveVideoCapture>(std::make_unique<LiveTestPatternCapture>("smpte", size, fps));
}

} // namespace exam
