#pragma once

#ifdef EXAM_LIVEROOM_SDK

// The room over LiveKit's SDK core captures with Qt alone; callers name its
// sources as they name the GStreamer room's.
#include "capture/LiveCaptureSources.h"

namespace exam {
using LiveMediaSources = LiveCaptureSources;
using LiveTestMediaSources = LiveTestCaptureSources;
} // namespace exam

#else

#include <QSize>

// GStreamer's own name for its element type, so that this header need not include it.
using GstElement = struct _GstElement; // NOLINT(bugprone-reserved-identifier)

namespace exam {

// Where published media comes from. Each call returns a new floating
// GstElement (an element or bin with one always "src" pad giving raw video
// or raw audio), or nullptr when the device cannot be opened. The room owns
// the element from then on and releases it (and so the device) when the
// track is switched off.
class LiveMediaSources
{
public:
    virtual ~LiveMediaSources() = default;
    virtual GstElement *createCamera(QSize size, int fps) = 0;
    virtual GstElement *createMicrophone() = 0;
    virtual GstElement *createScreen(QSize size, int fps) = 0;
};

// Synthetic, live sources (a moving pattern and a tone) for tests and
// benchmarks. Counts the sources alive so tests can see a device released.
class LiveTestMediaSources : public LiveMediaSources
{
public:
    // The camera's picture: videotestsrc's pattern and any further
    // properties of it ("smpte horizontal-speed=4" for moving colour bars).
    explicit LiveTestMediaSources(QByteArray cameraPattern = "ball")
        : _cameraPattern(std::move(cameraPattern))
    {
    }

    GstElement *createCamera(QSize size, int fps) override;
    GstElement *createMicrophone() override;
    GstElement *createScreen(QSize size, int fps) override;
    int liveSources() const;

private:
    GstElement *track(GstElement *element);

    QByteArray _cameraPattern;
};

} // namespace exam

#endif
