// A publisher's capture sources come and go while the path into the peer
// connection is stalled (before the transport is up, during a renegotiation,
// on a starved machine): taking a source out must never wait for that path.

#include "MustReturn.h"

#include "liveroom/LivePeerTransport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace exam;
using exam::testing::mustReturn;
using Kind = LiveTrackPublication::Kind;
using Source = LiveTrackPublication::Source;

namespace {

// Counts the buffers a source element sends out of its src pad.
struct Sent
{
    std::atomic<int> buffers{0};

    explicit Sent(GstElement *source)
    {
        GstPad *pad = gst_element_get_static_pad(source, "src");
        gst_pad_add_probe(
            pad, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad *, GstPadProbeInfo *, gpointer self) {
                static_cast<Sent *>(self)->buffers++;
                return GST_PAD_PROBE_OK;
            },
            this, nullptr);
        gst_object_unref(pad);
    }
};

// Holds every buffer that reaches the peer connection's inputs, as a
// transport that is not up holds them.
struct Stall
{
    std::atomic<bool> reached{false};

    void on(GstElement *pipeline)
    {
        GstIterator *webrtcs = gst_bin_iterate_all_by_element_factory_name(GST_BIN(pipeline), "webrtcbin");
        GValue item = G_VALUE_INIT;
        ASSERT_EQ(gst_iterator_next(webrtcs, &item), GST_ITERATOR_OK);
        auto *webrtc = GST_ELEMENT(g_value_get_object(&item));
        GstIterator *pads = gst_element_iterate_sink_pads(webrtc);
        GValue pad = G_VALUE_INIT;
        while (gst_iterator_next(pads, &pad) == GST_ITERATOR_OK) {
            gst_pad_add_probe(
                GST_PAD(g_value_get_object(&pad)),
                GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
                [](GstPad *, GstPadProbeInfo *, gpointer self) {
                    static_cast<Stall *>(self)->reached = true;
                    return GST_PAD_PROBE_OK;
                },
                this, nullptr);
            g_value_reset(&pad);
        }
        gst_iterator_free(pads);
        g_value_reset(&item);
        gst_iterator_free(webrtcs);
    }
};

// Waits until the condition holds or the source has sent nothing new for a
// second (it is then stuck on the stall), within a bound.
template<typename Condition>
void waitForSourceToHitTheStall(const Sent &sent, Condition condition)
{
    QDeadlineTimer bound(30'000);
    int last = -1;
    QDeadlineTimer quiet(1'000);
    while (!condition() && !bound.hasExpired()) {
        if (sent.buffers != last) {
            last = sent.buffers;
            quiet.setRemainingTime(1'000);
        } else if (quiet.hasExpired()) {
            return;
        }
        QThread::msleep(5);
    }
}

// A source that pushes as fast as it can, so that whatever lies between it
// and the stall fills at once.
GstElement *floodingSource(Kind kind)
{
    GstElement *source = gst_element_factory_make(kind == Kind::Audio ? "audiotestsrc" : "videotestsrc", nullptr);
    g_object_set(source, "is-live", FALSE, nullptr);
    return source;
}

struct Case
{
    const char *name;
    Kind kind;
    Source source;
};

class LivePeerTransportTest : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(LivePeerTransportTest, SourcesComeAndGoWhileThePathIntoThePeerConnectionIsStalled)
{
    const Case c = GetParam();
    LiveRoomOptions options;
    auto transport = std::make_unique<LivePeerTransport>(LivePeerTransport::Role::Publisher, options, QList<QString>{});
    const QString cid = transport->addSendTrack(c.kind, c.source);
    ASSERT_FALSE(cid.isEmpty());

    GstElement *first = floodingSource(c.kind);
    Sent firstSent(first);
    ASSERT_TRUE(transport->attachSource(cid, first));
    Stall stall;
    stall.on(GST_ELEMENT(GST_OBJECT_PARENT(first)));
    // Well beyond what the encoder's input holds: the source is either on
    // its way past the stall or stuck behind it.
    waitForSourceToHitTheStall(firstSent, [&] { return stall.reached && firstSent.buffers > 500; });
    ASSERT_TRUE(stall.reached) << "nothing reached the peer connection";

    mustReturn("turning the source off", [&] { transport->detachSource(cid); });

    // A source switched on again meets the same stall, and must go as well.
    GstElement *second = floodingSource(c.kind);
    Sent secondSent(second);
    ASSERT_TRUE(transport->attachSource(cid, second));
    waitForSourceToHitTheStall(secondSent, [&] { return secondSent.buffers > 500; });
    mustReturn("turning the source off again", [&] { transport->detachSource(cid); });

    ASSERT_TRUE(transport->attachSource(cid, floodingSource(c.kind)));
    mustReturn("leaving with the source on", [&] { transport.reset(); });
}

INSTANTIATE_TEST_SUITE_P(Tracks, LivePeerTransportTest,
                         ::testing::Values(Case{"microphone", Kind::Audio, Source::Microphone},
                                           Case{"camera", Kind::Video, Source::Camera},
                                           Case{"screen", Kind::Video, Source::ScreenShare}),
                         [](const auto &info) { return std::string(info.param.name); });

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
