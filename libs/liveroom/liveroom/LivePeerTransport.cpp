#include "liveroom/LivePeerTransport.h"

#include "liveroom/LiveGstreamer.h"

#define GST_USE_UNSTABLE_API
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QVideoFrameFormat>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

namespace exam {

using Kind = LiveTrackPublication::Kind;

struct LivePeerTransport::SinkContext
{
    std::shared_ptr<Life> life;
    QString trackSid;
};

namespace {

using LifeRef = std::shared_ptr<LivePeerTransport::Life>;

void lifeUnref(gpointer data)
{
    delete static_cast<LifeRef *>(data);
}
void lifeUnrefClosure(gpointer data, GClosure *)
{
    lifeUnref(data);
}

// Calls `f` with the transport if it still lives, holding it alive meanwhile.
template<typename F>
void withSelf(const LifeRef &life, F &&f)
{
    std::lock_guard guard(life->lock);
    if (life->self)
        f(life->self);
}

template<typename F>
void withSelf(gpointer data, F &&f)
{
    withSelf(*static_cast<LifeRef *>(data), std::forward<F>(f));
}

// Runs `f` on the thread of `self`; dropped if `self` is gone by then.
template<typename F>
void post(LivePeerTransport *self, F &&f)
{
    QMetaObject::invokeMethod(self, std::forward<F>(f), Qt::QueuedConnection);
}

QList<QString> midsOf(const GstSDPMessage *sdp)
{
    QList<QString> mids;
    for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
        const char *mid = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(sdp, i), "mid");
        mids << QString::fromUtf8(mid ? mid : "");
    }
    return mids;
}

// The microphone's processing element in the publisher's pipeline.
constexpr const char *microphoneProcessingName = "microphone-processing";

GstElement *parseBin(const QString &description)
{
    GError *error = nullptr;
    GstElement *bin = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (error) {
        qWarning("live room: pipeline: %s", error->message);
        g_error_free(error);
        if (bin)
            gst_object_unref(bin);
        return nullptr;
    }
    return bin;
}

QString rtpCaps(Kind kind, unsigned ssrc)
{
    return kind == Kind::Video
               ? QStringLiteral("application/x-rtp,media=video,encoding-name=VP8,payload=96,clock-rate=90000,"
                                "ssrc=(uint)%1")
                     .arg(ssrc)
               : QStringLiteral("application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000,"
                                "encoding-params=(string)2,ssrc=(uint)%1")
                     .arg(ssrc);
}

constexpr guint redPayloadType = 63;

// Redundant audio as browsers offer it for Opus (RFC 2198), named before
// plain Opus so that a server that takes it receives it and one that does not
// answers Opus alone. webrtcbin cannot offer it itself: it keeps only the
// codecs its input's caps match, and the input is Opus.
void offerRedundantAudio(GstSDPMessage *sdp)
{
    for (guint i = 0; i < gst_sdp_message_medias_len(sdp); ++i) {
        auto *media = const_cast<GstSDPMedia *>(gst_sdp_message_get_media(sdp, i));
        if (g_strcmp0(gst_sdp_media_get_media(media), "audio") != 0)
            continue;
        const QByteArray pt = QByteArray::number(redPayloadType);
        bool opus = false;
        bool red = false;
        for (guint f = 0; f < gst_sdp_media_formats_len(media); ++f) {
            opus = opus || g_strcmp0(gst_sdp_media_get_format(media, f), "111") == 0;
            red = red || pt == gst_sdp_media_get_format(media, f);
        }
        if (!opus || red)
            continue;
        gst_sdp_media_insert_format(media, 0, pt.constData());
        gst_sdp_media_add_attribute(media, "rtpmap", pt + " red/48000/2");
        gst_sdp_media_add_attribute(media, "fmtp", pt + " 111/111");
    }
}

// webrtcbin wraps the audio in RED by itself once the answer takes it, but
// repeats no earlier frame in a packet; browsers repeat one. It gives every
// other track a RED encoder too, one that passes packets through, and those
// must stay as they are.
void repeatOneFrameIfRed(GObject *encoder)
{
    guint pt = 0;
    g_object_get(encoder, "pt", &pt, nullptr);
    if (pt == redPayloadType)
        g_object_set(encoder, "distance", 1u, nullptr);
}

void onDeepElementAdded(GstBin *, GstBin *, GstElement *element, void *)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory || g_strcmp0(GST_OBJECT_NAME(factory), "rtpredenc") != 0)
        return;
    repeatOneFrameIfRed(G_OBJECT(element));
    g_signal_connect(element, "notify::pt",
                     G_CALLBACK(+[](GObject *encoder, GParamSpec *, void *) { repeatOneFrameIfRed(encoder); }),
                     nullptr);
}

// The path into webrtcbin stalls now and then: its inputs hold every buffer
// until the transport is up, and a renegotiation or a starved machine holds
// them too. A capture source's streaming thread that waited on that path
// would hold its stream lock meanwhile, and stopping the source (the camera
// or microphone switched off, the room left) would wait for it for good.
// Buffers cannot hold a source up, since the encoder's inlet queue drops
// rather than waits; a serialized query would, as it waits in the queue
// until everything before it has gone on. The one a source sends is the
// allocation query, which asks for nothing a source needs: it is answered
// at the encoder's input.
void answerSerializedQueries(GstElement *encoder)
{
    GstPad *input = gst_element_get_static_pad(encoder, "sink");
    gst_pad_add_probe(
        input, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM,
        [](GstPad *, GstPadProbeInfo *info, gpointer) {
            return GST_QUERY_IS_SERIALIZED(GST_PAD_PROBE_INFO_QUERY(info)) ? GST_PAD_PROBE_HANDLED : GST_PAD_PROBE_OK;
        },
        nullptr, nullptr);
    gst_object_unref(input);
}

} // namespace

LivePeerTransport::LivePeerTransport(Role role, LiveRoomOptions options, const QList<QString> &iceServers,
                                     QObject *parent)
    : QObject(parent)
    , _role(role)
    , _options(std::move(options))
{
    _life->self = this;
    ensureGstreamer();
    _pipeline = gst_pipeline_new(nullptr);
    _webrtc = gst_element_factory_make("webrtcbin", nullptr);
    if (!_webrtc) {
        qWarning("live room: the GStreamer element webrtcbin is missing");
        return;
    }
    g_object_set(_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
    for (const QString &url : iceServers) {
        if (url.startsWith(u"stun:")) {
            g_object_set(_webrtc, "stun-server", ("stun://" + url.mid(5)).toUtf8().constData(), nullptr);
            break;
        }
    }
    gst_bin_add(GST_BIN(_pipeline), _webrtc);
    g_signal_connect(_pipeline, "deep-element-added", G_CALLBACK(onDeepElementAdded), nullptr);
    // Nothing polls the bus: handle messages as they are posted and drop them,
    // so that they neither pile up nor keep removed elements alive.
    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(_pipeline));
    gst_bus_set_sync_handler(
        bus, [](GstBus *b, GstMessage *m, gpointer d) { return GstBusSyncReply(onBusMessage(b, m, d)); }, lifeRef(),
        lifeUnref);
    gst_object_unref(bus);
    g_signal_connect_data(_webrtc, "on-ice-candidate", G_CALLBACK(onIceCandidate), lifeRef(), lifeUnrefClosure,
                          GConnectFlags(0));
    g_signal_connect_data(_webrtc, "pad-added", G_CALLBACK(onPadAdded), lifeRef(), lifeUnrefClosure, GConnectFlags(0));
    gst_element_set_state(_pipeline, GST_STATE_PLAYING);
}

int LivePeerTransport::onBusMessage(GstBus *, GstMessage *message, void *data)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = QStringLiteral("%1: %2").arg(QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))),
                                                          QString::fromUtf8(error ? error->message : "error"));
        if (error)
            g_error_free(error);
        withSelf(data, [&](LivePeerTransport *self) { post(self, [self, text] { emit self->failed(text); }); });
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void *LivePeerTransport::lifeRef() const
{
    return new LifeRef(_life);
}

LivePeerTransport::~LivePeerTransport()
{
    {
        // From here on GStreamer's threads no longer reach this object.
        std::lock_guard guard(_life->lock);
        _life->self = nullptr;
    }
    gst_element_set_state(_pipeline, GST_STATE_NULL);
    gst_object_unref(_pipeline);
}

QString LivePeerTransport::addSendTrack(Kind kind, LiveTrackPublication::Source source)
{
    if (!_webrtc)
        return {};
    SendTrack track;
    track.kind = kind;
    track.source = source;
    track.ssrc = QRandomGenerator::global()->generate() | 1u;
    track.pad = gst_element_request_pad_simple(_webrtc, "sink_%u");
    if (!track.pad)
        return {};
    GstWebRTCRTPTransceiver *transceiver = nullptr;
    g_object_get(track.pad, "transceiver", &transceiver, nullptr);
    if (!transceiver)
        return {};
    // Codec preferences let the offer describe the track before media flows.
    QString caps = rtpCaps(kind, track.ssrc);
    if (kind == Kind::Video)
        caps += QStringLiteral(",rtcp-fb-nack=(boolean)true,rtcp-fb-nack-pli=(boolean)true");
    GstCaps *preferences = gst_caps_from_string(caps.toUtf8().constData());
    g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, "codec-preferences",
                 preferences, nullptr);
    gst_caps_unref(preferences);
    // webrtcbin writes the transceiver's name as the track id of its msid.
    QString cid = QString::fromUtf8(GST_OBJECT_NAME(transceiver));
    gst_object_unref(transceiver);
    _tracks.insert(cid, track);
    return cid;
}

// Each encoder begins with a queue that drops its oldest buffers rather than
// wait for room: a capture source's streaming thread must never wait on
// what lies downstream (see answerSerializedQueries).
GstElement *LivePeerTransport::buildEncoder(const SendTrack &track) const
{
    const bool screen = track.source == LiveTrackPublication::Source::ScreenShare;
    if (track.kind == Kind::Video) {
        // Single-threaded on purpose: libvpx's worker threads spin and cost
        // several times the encoding itself at these sizes.
        const int fps = screen ? _options.screenMaxFps : _options.cameraMaxFps;
        const int bitrate = screen ? _options.screenMaxBitrate : _options.cameraMaxBitrate;
        return parseBin(QStringLiteral("queue max-size-buffers=2 leaky=downstream ! videoconvert ! videorate "
                                       "drop-only=true max-rate=%1 ! vp8enc deadline=1 cpu-used=8 end-usage=cbr "
                                       "target-bitrate=%2 keyframe-max-dist=%3 lag-in-frames=0 "
                                       "error-resilient=partitions ! rtpvp8pay pt=96 ssrc=%4 picture-id-mode=15-bit "
                                       "mtu=1200 ! capsfilter caps=\"%5\"")
                            .arg(fps)
                            .arg(bitrate)
                            .arg(fps * 4)
                            .arg(track.ssrc)
                            .arg(rtpCaps(Kind::Video, track.ssrc)));
    }
    // The microphone is cleaned before encoding: noise suppressed, the
    // played-back audio its probe hears cancelled and the level kept even;
    // low rumble is filtered out only when the options ask for it.
    const QString processing =
        _echoProbe && track.source == LiveTrackPublication::Source::Microphone
            ? QStringLiteral("webrtcdsp name=%1 probe=%2 noise-suppression=true echo-cancel=true gain-control=true "
                             "high-pass-filter=%3 ! audioconvert ! ")
                  .arg(QLatin1String(microphoneProcessingName), QString::fromUtf8(_echoProbe->name()),
                       _options.highPassFilter ? QStringLiteral("true") : QStringLiteral("false"))
            : QString();
    return parseBin(
        QStringLiteral(
            "queue leaky=downstream ! audioconvert ! audioresample ! capsfilter caps=\"audio/x-raw,rate=48000\" ! "
            "%5opusenc "
            "bitrate=%1 dtx=%2 frame-size=20 ! rtpopuspay pt=111 ssrc=%3 dtx=%2 ! capsfilter caps=\"%4\"")
            .arg(_options.audioBitrate)
            .arg(_options.audioDtx ? "true" : "false")
            .arg(track.ssrc)
            .arg(rtpCaps(Kind::Audio, track.ssrc), processing));
}

LiveAudioProcessing LivePeerTransport::microphoneProcessing() const
{
    LiveAudioProcessing processing;
    GstElement *dsp = _pipeline ? gst_bin_get_by_name(GST_BIN(_pipeline), microphoneProcessingName) : nullptr;
    if (!dsp)
        return processing;
    gboolean noise = FALSE;
    gboolean echo = FALSE;
    gboolean gain = FALSE;
    gboolean highPass = FALSE;
    g_object_get(dsp, "noise-suppression", &noise, "echo-cancel", &echo, "gain-control", &gain, "high-pass-filter",
                 &highPass, nullptr);
    gst_object_unref(dsp);
    processing.noiseSuppression = noise;
    processing.echoCancellation = echo;
    processing.gainControl = gain;
    processing.highPassFilter = highPass;
    return processing;
}

// Remote audio as it is played; the first track that finds the room's echo
// probe free plays through it, so that the microphone's echo canceller
// knows what the loudspeaker sends back into the room.
GstElement *LivePeerTransport::buildAudioPlayback()
{
    const QString decode = QStringLiteral("queue ! rtpopusdepay ! opusdec ! audioconvert ! audioresample");
    const QString play = QStringLiteral("audioconvert ! audioresample ! %1").arg(_options.audioOutput);
    if (!_echoProbe || !_echoProbe->isFree())
        return parseBin(decode + QStringLiteral(" ! ") + play);
    GstElement *front = parseBin(decode);
    GstElement *back = parseBin(play);
    if (!front || !back) {
        if (front)
            gst_object_unref(gst_object_ref_sink(front));
        if (back)
            gst_object_unref(gst_object_ref_sink(back));
        return nullptr;
    }
    GstElement *bin = gst_bin_new(nullptr);
    gst_bin_add_many(GST_BIN(bin), front, _echoProbe->element(), back, nullptr);
    if (!gst_element_link_many(front, _echoProbe->element(), back, nullptr)) {
        gst_object_unref(gst_object_ref_sink(bin));
        return parseBin(decode + QStringLiteral(" ! ") + play);
    }
    GstPad *frontSink = gst_element_get_static_pad(front, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", frontSink));
    gst_object_unref(frontSink);
    return bin;
}

bool LivePeerTransport::attachSource(const QString &cid, GstElement *source)
{
    auto it = _tracks.find(cid);
    if (it == _tracks.end() || !source) {
        if (source)
            gst_object_unref(gst_object_ref_sink(source));
        return false;
    }
    detachSource(cid);
    // The encoder and payloader stay for the life of the track so that its
    // SSRC, sequence numbers and timestamps run on across a mute; only the
    // capture source comes and goes.
    const bool resuming = it->encoder != nullptr;
    if (!resuming) {
        it->encoder = buildEncoder(*it);
        if (!it->encoder) {
            gst_object_unref(gst_object_ref_sink(source));
            return false;
        }
        answerSerializedQueries(it->encoder);
        gst_bin_add(GST_BIN(_pipeline), it->encoder);
        GstPad *encoderSrc = gst_element_get_static_pad(it->encoder, "src");
        const bool linked = gst_pad_link(encoderSrc, it->pad) == GST_PAD_LINK_OK;
        gst_object_unref(encoderSrc);
        if (!linked) {
            gst_object_unref(gst_object_ref_sink(source));
            return false;
        }
        gst_element_sync_state_with_parent(it->encoder);
    }
    gst_bin_add(GST_BIN(_pipeline), source);
    if (!gst_element_link(source, it->encoder)) {
        gst_bin_remove(GST_BIN(_pipeline), source);
        return false;
    }
    it->source_ = source;
    gst_element_sync_state_with_parent(source);
    if (resuming && it->kind == Kind::Video) {
        // Receivers need a keyframe to show the resumed picture.
        GstPad *encoderSink = gst_element_get_static_pad(it->encoder, "sink");
        gst_pad_send_event(encoderSink, gst_video_event_new_downstream_force_key_unit(
                                            GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, TRUE, 0));
        gst_object_unref(encoderSink);
    }
    return true;
}

void LivePeerTransport::detachSource(const QString &cid)
{
    auto it = _tracks.find(cid);
    if (it == _tracks.end() || !it->source_)
        return;
    // Stopping the element closes the capture device.
    gst_element_set_state(it->source_, GST_STATE_NULL);
    gst_element_unlink(it->source_, it->encoder);
    gst_bin_remove(GST_BIN(_pipeline), it->source_);
    it->source_ = nullptr;
}

void LivePeerTransport::createOffer()
{
    if (!_webrtc)
        return;
    GstPromise *promise = gst_promise_new_with_change_func(onOfferCreated, lifeRef(), lifeUnref);
    g_signal_emit_by_name(_webrtc, "create-offer", nullptr, promise);
}

void LivePeerTransport::onOfferCreated(GstPromise *promise, void *data)
{
    GstWebRTCSessionDescription *offer = nullptr;
    const GstStructure *reply = gst_promise_get_reply(promise);
    if (reply)
        gst_structure_get(reply, "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
    gst_promise_unref(promise);
    bool taken = false;
    withSelf(data, [&](LivePeerTransport *self) {
        taken = true;
        post(self, [self, offer] {
            if (!offer) {
                emit self->failed(QStringLiteral("webrtcbin could not create an offer"));
                return;
            }
            self->setLocal(QStringLiteral("offer"), offer);
        });
    });
    if (!taken && offer)
        gst_webrtc_session_description_free(offer);
}

void LivePeerTransport::onAnswerCreated(GstPromise *promise, void *data)
{
    GstWebRTCSessionDescription *answer = nullptr;
    const GstStructure *reply = gst_promise_get_reply(promise);
    if (reply)
        gst_structure_get(reply, "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr);
    gst_promise_unref(promise);
    bool taken = false;
    withSelf(data, [&](LivePeerTransport *self) {
        taken = true;
        post(self, [self, answer] {
            if (!answer) {
                emit self->failed(QStringLiteral("webrtcbin could not answer the offer"));
                return;
            }
            self->setLocal(QStringLiteral("answer"), answer);
        });
    });
    if (!taken && answer)
        gst_webrtc_session_description_free(answer);
}

void LivePeerTransport::setLocal(const QString &type, void *description)
{
    auto *desc = static_cast<GstWebRTCSessionDescription *>(description);
    if (type == u"offer" && _options.audioRed)
        offerRedundantAudio(desc->sdp);
    g_signal_emit_by_name(_webrtc, "set-local-description", desc, nullptr);
    _localMids = midsOf(desc->sdp);
    gchar *text = gst_sdp_message_as_text(desc->sdp);
    const QString sdp = QString::fromUtf8(text);
    g_free(text);
    gst_webrtc_session_description_free(desc);
    if (type == u"offer")
        emit localOffer(sdp);
    else
        emit localAnswer(sdp);
}

void LivePeerTransport::setRemoteAnswer(const QString &sdp)
{
    if (!_webrtc)
        return;
    GstSDPMessage *message = nullptr;
    if (gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message) != GST_SDP_OK) {
        emit failed(QStringLiteral("the server's answer does not parse"));
        return;
    }
    _remoteMids = midsOf(message);
    auto *desc = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message);
    g_signal_emit_by_name(_webrtc, "set-remote-description", desc, nullptr);
    gst_webrtc_session_description_free(desc);
}

void LivePeerTransport::setRemoteOffer(const QString &sdp)
{
    if (!_webrtc)
        return;
    GstSDPMessage *message = nullptr;
    if (gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message) != GST_SDP_OK) {
        emit failed(QStringLiteral("the server's offer does not parse"));
        return;
    }
    _remoteMids = midsOf(message);
    {
        // The server names each stream "<participant sid>|<track sid>".
        std::lock_guard lock(_midLock);
        for (guint i = 0; i < gst_sdp_message_medias_len(message); ++i) {
            const GstSDPMedia *media = gst_sdp_message_get_media(message, i);
            const char *mid = gst_sdp_media_get_attribute_val(media, "mid");
            const char *msid = gst_sdp_media_get_attribute_val(media, "msid");
            if (!mid || !msid)
                continue;
            const QStringList parts = QString::fromUtf8(msid).split(u' ');
            const QString stream = parts.value(0);
            const QString trackSid = stream.contains(u'|') ? stream.section(u'|', 1) : parts.value(1);
            _midToTrack.insert(QString::fromUtf8(mid), trackSid);
            _midToKind.insert(QString::fromUtf8(mid), QString::fromUtf8(gst_sdp_media_get_media(media)) == u"video");
        }
    }
    auto *desc = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, message);
    g_signal_emit_by_name(_webrtc, "set-remote-description", desc, nullptr);
    gst_webrtc_session_description_free(desc);
    // webrtcbin runs its operations in order: the answer sees the offer.
    GstPromise *promise = gst_promise_new_with_change_func(onAnswerCreated, lifeRef(), lifeUnref);
    g_signal_emit_by_name(_webrtc, "create-answer", nullptr, promise);
}

int LivePeerTransport::mlineForMid(const QString &mid) const
{
    const auto index = int(_remoteMids.indexOf(mid));
    return index < 0 ? 0 : index;
}

void LivePeerTransport::addRemoteCandidate(const QString &candidateInit)
{
    if (!_webrtc)
        return;
    const QJsonObject init = QJsonDocument::fromJson(candidateInit.toUtf8()).object();
    const QString candidate = init.value(u"candidate").toString();
    if (candidate.isEmpty())
        return; // end of candidates
    const int mline = init.contains(u"sdpMLineIndex") && !init.value(u"sdpMLineIndex").isNull()
                          ? init.value(u"sdpMLineIndex").toInt()
                          : mlineForMid(init.value(u"sdpMid").toString());
    g_signal_emit_by_name(_webrtc, "add-ice-candidate", guint(mline), candidate.toUtf8().constData());
}

void LivePeerTransport::onIceCandidate(GstElement *, unsigned mline, char *candidate, void *data)
{
    const QString text = QString::fromUtf8(candidate);
    withSelf(data, [&](LivePeerTransport *self) {
        post(self, [self, mline, text] {
            QJsonObject init{{QStringLiteral("candidate"), text},
                             {QStringLiteral("sdpMid"), self->_localMids.value(int(mline))},
                             {QStringLiteral("sdpMLineIndex"), int(mline)}};
            emit self->localCandidate(QString::fromUtf8(QJsonDocument(init).toJson(QJsonDocument::Compact)));
        });
    });
}

void LivePeerTransport::onPadAdded(GstElement *, GstPad *pad, void *data)
{
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
        return;
    GstWebRTCRTPTransceiver *transceiver = nullptr;
    g_object_get(pad, "transceiver", &transceiver, nullptr);
    gchar *mid = nullptr;
    if (transceiver) {
        g_object_get(transceiver, "mid", &mid, nullptr);
        gst_object_unref(transceiver);
    }
    const QString key = QString::fromUtf8(mid ? mid : "");
    g_free(mid);
    withSelf(data, [&](LivePeerTransport *self) {
        QString trackSid;
        bool video = false;
        {
            std::lock_guard lock(self->_midLock);
            trackSid = self->_midToTrack.value(key);
            video = self->_midToKind.value(key);
        }
        self->addDecoder(pad, trackSid, video);
    });
}

void LivePeerTransport::addDecoder(GstPad *pad, const QString &trackSid, bool video)
{
    GstElement *bin = video ? parseBin(QStringLiteral(
                          "queue ! rtpvp8depay request-keyframe=true wait-for-keyframe=true "
                          "! vp8dec ! videoconvert ! capsfilter caps=\"video/x-raw,format=I420\" ! appsink "
                          "name=frames sync=false max-buffers=2 drop=true"))
                            : buildAudioPlayback();
    if (!bin)
        return;
    gst_bin_add(GST_BIN(_pipeline), bin);
    if (video) {
        GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "frames");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = [](GstAppSink *appsink, gpointer context) -> GstFlowReturn {
            return GstFlowReturn(onNewSample(GST_ELEMENT(appsink), context));
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new SinkContext{_life, trackSid},
                                   [](gpointer context) { delete static_cast<SinkContext *>(context); });
        gst_object_unref(sink);
    }
    GstPad *sinkPad = gst_element_get_static_pad(bin, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    gst_element_sync_state_with_parent(bin);
    const Kind kind = video ? Kind::Video : Kind::Audio;
    post(this, [this, trackSid, kind] { emit remoteTrack(trackSid, kind); });
}

int LivePeerTransport::onNewSample(GstElement *sink, void *data)
{
    auto *context = static_cast<SinkContext *>(data);
    GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample)
        return GST_FLOW_EOS;
    GstVideoInfo info;
    GstVideoFrame mapped;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
        || !gst_video_frame_map(&mapped, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    QVideoFrame frame(QVideoFrameFormat(QSize(width, height), QVideoFrameFormat::Format_YUV420P));
    if (frame.map(QVideoFrame::WriteOnly)) {
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane == 0 ? height : (height + 1) / 2;
            const int bytes = plane == 0 ? width : (width + 1) / 2;
            const auto *src = static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, plane));
            const int srcStride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, plane);
            uchar *dst = frame.bits(plane);
            const int dstStride = frame.bytesPerLine(plane);
            for (int row = 0; row < rows; ++row)
                memcpy(dst + qsizetype(row) * dstStride, src + qsizetype(row) * srcStride, size_t(bytes));
        }
        frame.unmap();
    }
    gst_video_frame_unmap(&mapped);
    gst_sample_unref(sample);
    const QString trackSid = context->trackSid;
    withSelf(context->life, [&](LivePeerTransport *self) {
        post(self, [self, trackSid, frame] { emit self->remoteVideoFrame(trackSid, frame); });
    });
    return GST_FLOW_OK;
}

} // namespace exam
