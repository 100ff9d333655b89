/*
 * Checks that both GStreamer processing elements exist, then creates one webrtcechoprobe under a
 * process-unique name and keeps a sunk reference to it. The destructor stops the element and drops
 * that reference. isFree reports whether any bin currently holds it.
 */
#include "liveroom/LiveEchoProbe.h"

#include "liveroom/LiveGstreamer.h"

#include <gst/gst.h>

#include <atomic>

namespace exam {

namespace {

bool elementExists(const char *factory)
{
    GstElementFactory *found = gst_element_factory_find(factory);
    if (!found)
        return false;
    gst_object_unref(found);
    return true;
}

} // namespace

std::shared_ptr<LiveEchoProbe> LiveEchoProbe::createIfAvailable()
{
    ensureGstreamer();
    if (!elementExists("webrtcdsp") || !elementExists("webrtcechoprobe")) {
        static std::atomic_bool told{false};
        if (!told.exchange(true))
            qWarning("live room: GStreamer's webrtcdsp is missing (gstreamer1.0-plugins-bad): the microphone is sent "
                     "without noise suppression, echo cancellation, gain control or high-pass filter");
        return nullptr;
    }
    static std::atomic_int rooms{0};
    // The counter starts at 1 and gives names exam-echo-probe-1, -2 and so on, so each room's
    // webrtcdsp finds its own probe.
    const QByteArray name = "exam-echo-probe-" + QByteArray::number(++rooms);
    GstElement *element = gst_element_factory_make("webrtcechoprobe", name.constData());
    if (!element)
        return nullptr;
    // Sinking the floating reference keeps the element alive after a bin that added it is removed.
    gst_object_ref_sink(element);
    return std::shared_ptr<LiveEchoProbe>(new LiveEchoProbe(name, element));
}

LiveEchoProbe::LiveEchoProbe(QByteArray name, GstElement *element)
    : _name(std::move(name))
    , _element(element)
{
}

LiveEchoProbe::~LiveEchoProbe()
{
    gst_element_set_state(_element, GST_STATE_NULL);
    gst_object_unref(_element);
}

bool LiveEchoProbe::isFree() const
{
    return GST_OBJECT_PARENT(_element) == nullptr;
}

} // namespace exam
