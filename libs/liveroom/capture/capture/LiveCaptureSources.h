#pragma once

#include "capture/LiveAudioCapture.h"
#include "capture/LiveVideoCapture.h"

#include <QByteArray>
#include <QSize>

#include <memory>

namespace exam {

// Where a room over LiveKit's SDK core takes published media from. Each call
// makes a new, not yet started capture; the room starts it when the track is
// switched on and ends it (releasing the device) when it is switched off.
class LiveCaptureSources
{
public:
    virtual ~LiveCaptureSources() = default;
    virtual std::unique_ptr<LiveVideoCapture> createCamera(QSize size, int fps) = 0;
    virtual std::unique_ptr<LiveAudioCapture> createMicrophone() = 0;
    virtual std::unique_ptr<LiveVideoCapture> createScreen(QSize size, int fps) = 0;
};

// The machine's default camera, microphone and primary screen.
class LiveDeviceCaptureSources : public LiveCaptureSources
{
public:
    std::unique_ptr<LiveVideoCapture> createCamera(QSize size, int fps) override;
    std::unique_ptr<LiveAudioCapture> createMicrophone() override;
    std::unique_ptr<LiveVideoCapture> createScreen(QSize size, int fps) override;
};

// Synthetic, live sources (a moving picture and a tone) for tests and
// benchmarks, where a machine (or Wine) has no camera or microphone. Counts
// the captures alive so tests can see a device released.
class LiveTestCaptureSources : public LiveCaptureSources
{
public:
    // The camera's picture: "ball" (a ball moving over black) or "smpte"
    // (colour bars), optionally followed by words the GStreamer test source
    // takes ("smpte horizontal-speed=4": the bars move); unknown words are ignored.
    explicit LiveTestCaptureSources(QByteArray cameraPattern = "ball")
        : _cameraPattern(std::move(cameraPattern))
    {
    }

    std::unique_ptr<LiveVideoCapture> createCamera(QSize size, int fps) override;
    std::unique_ptr<LiveAudioCapture> createMicrophone() override;
    std::unique_ptr<LiveVideoCapture> createScreen(QSize size, int fps) override;
    int liveSources() const;

private:
    QByteArray _cameraPattern;
};

} // namespace exam
