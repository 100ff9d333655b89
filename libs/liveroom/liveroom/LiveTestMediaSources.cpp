/*
 * Builds live GStreamer test bins in place of a camera, microphone and screen, each parsed from a
 * videotestsrc or audiotestsrc description followed by a caps filter. Each bin that parses is
 * counted in a process-wide atomic counter and given a weak reference. That reference's callback
 * decrements the counter when the bin is finalized, so liveSources() tells how many such bins
 * still exist.
 */
#include "liveroom/LiveGstreamer.h"
#include "liveroom/LiveMediaSources.h"

#include <gst/gst.h>

#include <atomic>

namespace exam {

namespace {

// Shared by every instance, so liveSources() counts bins made by any LiveTestMediaSources object.
std::atomic<int> liveCount{0};

void sourceGone(gpointer, GObject *)
{
    --liveCount;
}

GstElement *parse(const QByteArray &description)
{
    ensureGstreamer();
    GError *error = nullptr;
    // TRUE ghosts the unlinked pads, so the capsfilter's source pad becomes the bin's output pad.
    GstElement *bin = gst_parse_bin_from_description(description.constData(), TRUE, &error);
    if (error) {
        qWarning("live room: test source: %s", error->message);
        g_error_free(error);
        return nullptr;
    }
    return bin;
}

} // namespace

GstElement *LiveTestMediaSources::track(GstElement *element)
{
    // A failed parse returns null and is not counted.
    if (!element)
        return nullptr;
    ++liveCount;
    g_object_weak_ref(G_OBJECT(element), sourceGone, nullptr);
    return element;
}

int LiveTestMediaSources::liveSources() const
{
    return liveCount;
}

GstElement *LiveTestMediaSources::createCamera(QSize size, int fps)
{
    // Example: 1280x720 at 15 fps gives caps width=1280,height=720,framerate=15/1, and the pattern
    // comes from _cameraPattern.
    return track(parse(QStringLiteral("videotestsrc is-live=true pattern=%4 ! capsfilter "
                                      "caps=\"video/x-raw,width=%1,height=%2,framerate=%3/1\"")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(fps)
                           .arg(QString::fromUtf8(_cameraPattern))
                           .toUtf8()));
}

GstElement *LiveTestMediaSources::createMicrophone()
{
    // A fixed 440 Hz mono sine at 48 kHz.
    return track(
        parse("audiotestsrc is-live=true wave=sine freq=440 ! capsfilter caps=\"audio/x-raw,rate=48000,channels=1\""));
}

GstElement *LiveTestMediaSources::createScreen(QSize size, int fps)
{
    return track(parse(QStringLiteral("videotestsrc is-live=true pattern=smpte ! capsfilter "
                                      "caps=\"video/x-raw,width=%1,height=%2,framerate=%3/1\"")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(fps)
                           .toUtf8()));
}

} // namespace exam
