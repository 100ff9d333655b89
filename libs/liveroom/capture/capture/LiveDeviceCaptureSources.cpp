/*
 * Hands out the real device captures, each new and not yet started: the default camera, the
 * default microphone and the primary screen, with the asked size and rate passed straight through.
 */
#include "capture/LiveCameraCapture.h"
#include "capture/LiveCaptureSources.h"
#include "capture/LiveMicrophoneCapture.h"
#include "capture/LiveScreenCapture.h"

namespace exam {

std::unique_ptr<LiveVideoCapture> LiveDeviceCaptureSources::createCamera(QSize size, int fps)
{
    return std::make_unique<LiveCameraCapture>(size, fps);
}

std::unique_ptr<LiveAudioCapture> LiveDeviceCaptureSources::createMicrophone()
{
    return std::make_unique<LiveMicrophoneCapture>();
}

std::unique_ptr<LiveVideoCapture> LiveDeviceCaptureSources::createScreen(QSize size, int fps)
{
    return std::make_unique<LiveScreenCapture>(size, fps);
}

} // namespace exam
