#pragma once

#include "liveroom/LiveMediaSources.h"

namespace exam {

#ifdef EXAM_LIVEROOM_SDK
using LiveDeviceMediaSources = LiveDeviceCaptureSources;
#else

// The machine's own devices: the default camera through Qt Multimedia, the
// default microphone (48 kHz mono) and grabs of the primary screen at the
// requested rate (Qt 6.4 has no screen-capture class). Each source feeds an
// appsrc and lets its device go as soon as the room drops the element.
// Must be used from the thread that runs the Qt event loop.
class LiveDeviceMediaSources : public LiveMediaSources
{
public:
    GstElement *createCamera(QSize size, int fps) override;
    GstElement *createMicrophone() override;
    GstElement *createScreen(QSize size, int fps) override;
};
#endif

} // namespace exam
