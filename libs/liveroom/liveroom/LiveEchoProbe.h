#pragma once

#include <QByteArray>

#include <memory>

// GStreamer's own name for its element type, so that this header need not include it.
using GstElement = struct _GstElement; // NOLINT(bugprone-reserved-identifier)

namespace exam {

// The echo canceller's ear on the played-back audio: one webrtcechoprobe
// per room, named uniquely in the process, that the microphone's webrtcdsp
// finds by that name. It must exist before the microphone's processing
// starts; it joins the playback of the first remote audio track that finds
// it free.
class LiveEchoProbe
{
public:
    // A probe, or nullptr where the processing elements are missing (the
    // room then sends its microphone unprocessed; logged once per process).
    static std::shared_ptr<LiveEchoProbe> createIfAvailable();
    ~LiveEchoProbe();
    LiveEchoProbe(const LiveEchoProbe &) = delete;
    LiveEchoProbe &operator=(const LiveEchoProbe &) = delete;

    const QByteArray &name() const { return _name; }
    GstElement *element() const { return _element; }
    // Not part of any playback yet (or no longer).
    bool isFree() const;

private:
    LiveEchoProbe(QByteArray name, GstElement *element);

    QByteArray _name;
    GstElement *_element = nullptr;
};

} // namespace exam
