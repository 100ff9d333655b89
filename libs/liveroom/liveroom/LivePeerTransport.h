#pragma once

#include "liveroom/LiveAudioProcessing.h"
#include "liveroom/LiveEchoProbe.h"
#include "liveroom/LiveRoomOptions.h"
#include "liveroom/LiveTrackPublication.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVideoFrame>

#include <memory>
#include <mutex>

// GStreamer's types, declared as GStreamer declares them (the leading
// underscores are its names), so that this header need not include it.
// NOLINTBEGIN(bugprone-reserved-identifier)
using GstElement = struct _GstElement;
using GstPad = struct _GstPad;
using GstPromise = struct _GstPromise;
using GstBus = struct _GstBus;
using GstMessage = struct _GstMessage;
// NOLINTEND(bugprone-reserved-identifier)

namespace exam {

// One WebRTC peer connection on a GStreamer webrtcbin. The publisher side
// sends local tracks and makes offers; the subscriber side answers the
// server's offers and decodes what arrives. GStreamer reports on its own
// threads; everything this object emits is queued onto its owner's thread.
class LivePeerTransport : public QObject
{
    Q_OBJECT

public:
    enum class Role { Publisher, Subscriber };
    // What GStreamer's threads hold instead of `this`: the transport while it
    // lives, null once its destructor has begun.
    struct Life
    {
        std::mutex lock;
        LivePeerTransport *self = nullptr;
    };

    LivePeerTransport(Role role, LiveRoomOptions options, const QList<QString> &iceServers, QObject *parent = nullptr);
    ~LivePeerTransport() override;

    // Publisher: creates a send-only transceiver and returns its track id as
    // it will appear in the offer (the cid of the add-track request).
    QString addSendTrack(LiveTrackPublication::Kind kind, LiveTrackPublication::Source source);
    // Publisher: feeds a capture source (taken over) into the track's
    // encoder. Returns false when the pipeline cannot be built.
    bool attachSource(const QString &cid, GstElement *source);
    // Publisher: stops and releases the track's capture source.
    void detachSource(const QString &cid);
    void createOffer();
    void setRemoteAnswer(const QString &sdp);
    // Subscriber: answers the server's offer (localAnswer follows).
    void setRemoteOffer(const QString &sdp);
    // A candidate in the browser's JSON form {candidate, sdpMid, sdpMLineIndex}.
    void addRemoteCandidate(const QString &candidateInit);
    // The room's echo probe (none where the processing elements are
    // missing): the publisher's microphone is processed with it, the
    // subscriber plays remote audio through it. Set before any track.
    void setEchoProbe(std::shared_ptr<LiveEchoProbe> probe) { _echoProbe = std::move(probe); }
    // Publisher: the processing of the microphone's running pipeline.
    LiveAudioProcessing microphoneProcessing() const;

signals:
    void localOffer(const QString &sdp);
    void localAnswer(const QString &sdp);
    void localCandidate(const QString &candidateInit);
    void remoteTrack(const QString &trackSid, LiveTrackPublication::Kind kind);
    void remoteVideoFrame(const QString &trackSid, const QVideoFrame &frame);
    void failed(const QString &error);

private:
    struct SendTrack
    {
        GstPad *pad = nullptr;
        LiveTrackPublication::Kind kind;
        LiveTrackPublication::Source source;
        unsigned ssrc = 0;
        GstElement *source_ = nullptr;
        GstElement *encoder = nullptr;
    };

    static void onIceCandidate(GstElement *webrtc, unsigned mline, char *candidate, void *self);
    static int onBusMessage(GstBus *bus, GstMessage *message, void *self);
    static void onPadAdded(GstElement *webrtc, GstPad *pad, void *self);
    static void onOfferCreated(GstPromise *promise, void *self);
    static void onAnswerCreated(GstPromise *promise, void *self);
    static int onNewSample(GstElement *sink, void *data);
    struct SinkContext;
    void *lifeRef() const;
    void setLocal(const QString &type, void *description);
    void addDecoder(GstPad *pad, const QString &trackSid, bool video);
    GstElement *buildEncoder(const SendTrack &track) const;
    GstElement *buildAudioPlayback();
    int mlineForMid(const QString &mid) const;

    Role _role;
    LiveRoomOptions _options;
    GstElement *_pipeline = nullptr;
    GstElement *_webrtc = nullptr;
    QHash<QString, SendTrack> _tracks;
    QList<QString> _localMids;
    QList<QString> _remoteMids;
    // mid -> track sid, read from the server's offer (stream "<participant>|<track>").
    QHash<QString, QString> _midToTrack;
    std::shared_ptr<Life> _life = std::make_shared<Life>();
    std::mutex _midLock;
    QHash<QString, bool> _midToKind;
    std::shared_ptr<LiveEchoProbe> _echoProbe;
};

} // namespace exam
