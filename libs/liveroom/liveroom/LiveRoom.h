#pragma once

#include "liveroom/LiveAudioProcessing.h"
#include "liveroom/LiveLocalParticipant.h"
#include "liveroom/LiveMediaSources.h"
#include "liveroom/LiveParticipant.h"
#include "liveroom/LiveRoomOptions.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <memory>

#ifdef EXAM_LIVEROOM_SDK
#include "ffi/LiveFfiHandle.h"

#include <unordered_map>

namespace livekit::proto {
class FfiEvent;
class RoomEvent;
class ConnectCallback;
class OwnedParticipant;
class OwnedTrackPublication;
class OwnedTrack;
class PublishTrackCallback;
class LocalTrackRepublished;
class DataPacketReceived;
} // namespace livekit::proto
#else
namespace livekit {
class JoinResponse;
class SignalResponse;
class ParticipantInfo;
} // namespace livekit
#endif

namespace exam {

#ifdef EXAM_LIVEROOM_SDK
class LiveSdk;
class LiveSdkTrackPublisher;
#else
class LiveSignalClient;
class LivePeerTransport;
class LiveEchoProbe;
#endif

// A client of one LiveKit room: joins with a URL and an access token,
// publishes local camera, microphone and screen, and presents the remote
// participants and their tracks. All signals are emitted on the thread that
// owns the room (the UI thread).
class LiveRoom : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ConnectionState connectionState READ connectionState NOTIFY connectionStateChanged)
    Q_PROPERTY(QString name READ name NOTIFY connectionStateChanged)
    Q_PROPERTY(LiveLocalParticipant *localParticipant READ localParticipant NOTIFY localParticipantChanged)
    Q_PROPERTY(QList<LiveParticipant *> remoteParticipants READ remoteParticipants NOTIFY remoteParticipantsChanged)

public:
    enum class ConnectionState { Disconnected, Connecting, Connected, Reconnecting };
    Q_ENUM(ConnectionState)
    // Why the room ended, as the server or this client put it.
    enum class DisconnectReason {
        Unknown,
        ClientInitiated,
        DuplicateIdentity,
        ServerShutdown,
        ParticipantRemoved,
        RoomDeleted,
        StateMismatch,
        JoinFailure,
        Migration,
        SignalClose,
        RoomClosed
    };
    Q_ENUM(DisconnectReason)
    // Where a participant's end-to-end encryption stands.
    enum class EncryptionState { New, Ok, EncryptionFailed, DecryptionFailed, MissingKey, KeyRatcheted, InternalError };
    Q_ENUM(EncryptionState)

    explicit LiveRoom(LiveRoomOptions options = {}, QObject *parent = nullptr);
    ~LiveRoom() override;

    // Replaces the capture sources (by default the machine's camera,
    // microphone and screen). Takes effect for tracks switched on afterwards.
    void setMediaSources(std::shared_ptr<LiveMediaSources> sources);
    const LiveRoomOptions &options() const { return _options; }

    // Joins; connectionStateChanged reports the outcome, connectFailed the
    // reason for a failure. An empty URL or token fails at once.
    Q_INVOKABLE void connectToRoom(const QUrl &url, const QString &token);
    // Kept for callers that warm the connection up first; the join itself
    // opens everything it needs, so there is nothing to prepare.
    Q_INVOKABLE void prepareConnection(const QUrl &url, const QString &token)
    {
        Q_UNUSED(url)
        Q_UNUSED(token)
    }
    Q_INVOKABLE void disconnectFromRoom(DisconnectReason reason = DisconnectReason::ClientInitiated);

    ConnectionState connectionState() const { return _state; }
    QString name() const { return _roomName; }
    // The room's metadata and whether the server records the room, as the
    // server last said.
    QString metadata() const { return _roomMetadata; }
    bool isRecording() const { return _recording; }
    // Absent before the first join.
    LiveLocalParticipant *localParticipant() const { return _local; }
    // In the order the participants joined.
    QList<LiveParticipant *> remoteParticipants() const { return _remotes; }
    LiveParticipant *remoteParticipant(const QString &identity) const;
    int reconnectAttempt() const { return _attempt; }
    // What is applied to the published microphone (read from the running
    // pipeline, or what the SDK's audio source was asked for); nothing before
    // the microphone is published.
    LiveAudioProcessing audioProcessing() const;

signals:
    void connectionStateChanged(ConnectionState state);
    void connected();
    void connectFailed(const QString &error);
    void disconnected(DisconnectReason reason);
    // attempt counts from 1; delayMs is the wait before this attempt.
    void reconnecting(int attempt, int maxAttempts, int delayMs);
    void reconnected();
    void localParticipantChanged();
    void remoteParticipantsChanged();
    void participantConnected(LiveParticipant *participant);
    void participantDisconnected(LiveParticipant *participant);
    void participantMetadataChanged(LiveParticipant *participant);
    void participantNameChanged(LiveParticipant *participant);
    void trackPublished(LiveTrackPublication *publication, LiveParticipant *participant);
    void trackUnpublished(LiveTrackPublication *publication, LiveParticipant *participant);
    void trackSubscribed(LiveTrackPublication *publication, LiveParticipant *participant);
    void trackUnsubscribed(LiveTrackPublication *publication, LiveParticipant *participant);
    void trackMuted(LiveTrackPublication *publication, LiveParticipant *participant);
    void trackUnmuted(LiveTrackPublication *publication, LiveParticipant *participant);
    void localTrackPublished(LiveTrackPublication *publication);
    void localTrackUnpublished(LiveTrackPublication *publication);
    void activeSpeakersChanged(const QList<LiveParticipant *> &speakers);
    void tokenRefreshed();
    void roomMetadataChanged(const QString &metadata);
    void recordingStatusChanged(bool recording);
    // The first remote participant began to receive one of this client's
    // tracks (by its sid).
    void localTrackSubscribed(const QString &trackSid);
    // A remote audio track began (true) or stopped (false) playing on the
    // room's audio output (which may discard it: `audioOutput`).
    void audioPlaybackStatusChanged(LiveTrackPublication *publication, bool playing);
    // Only the room over LiveKit's SDK core has data channels and
    // end-to-end encryption; the GStreamer room never emits these two.
    // `participantIdentity` is empty for data sent by the server itself.
    void dataReceived(const QByteArray &data, const QString &participantIdentity, const QString &topic);
    void encryptionStateChanged(const QString &participantIdentity, EncryptionState state);

#ifdef EXAM_LIVEROOM_SDK
private:
    // The room over LiveKit's SDK core (libs/liveroom/sdk).
    friend class LiveLocalParticipant;
    struct LocalTrack
    {
        QPointer<LiveTrackPublication> publication;
        // The source, track and capture; a child of the room.
        QPointer<LiveSdkTrackPublisher> publisher;
        // The publish request in flight, 0 once answered.
        quint64 publishId = 0;
    };

    bool setSourceEnabled(LiveTrackPublication::Source source, bool enabled);
    bool resumeSource(LocalTrack &track);
    LiveSdkTrackPublisher *createPublisher(LiveTrackPublication::Source source, QString *error);
    void setState(ConnectionState state);
    void applyRoomInfo(const QString &metadata, bool recording);
    void onSdkEvent(const livekit::proto::FfiEvent &event);
    void onConnected(const livekit::proto::ConnectCallback &callback);
    void onRoomEvent(const livekit::proto::RoomEvent &event);
    void onPublished(const livekit::proto::PublishTrackCallback &callback);
    void onSpeakers(const QStringList &identities);
    void onTrackMuted(const QString &identity, const QString &trackSid, bool muted);
    void onTrackSubscribed(const QString &identity, const livekit::proto::OwnedTrack &track);
    void onTrackUnsubscribed(const QString &identity, const QString &trackSid);
    // Stops receiving the publication's track (if it was).
    void dropStream(LiveTrackPublication *publication);
    void onRepublished(const livekit::proto::LocalTrackRepublished &republished);
    void onDataReceived(const livekit::proto::DataPacketReceived &packet);
    void onReconnecting();
    void onReconnected();
    LiveParticipant *addRemote(const livekit::proto::OwnedParticipant &owned, bool announce);
    void addRemotePublication(LiveParticipant *participant, const livekit::proto::OwnedTrackPublication &owned,
                              bool announce);
    void removeRemote(LiveParticipant *participant);
    void dropRemotePublication(LiveParticipant *participant, LiveTrackPublication *publication);
    void dropLocalTrack(LiveTrackPublication::Source source);
    void endRoom(DisconnectReason reason);
    void closeSdkRoom();

    LiveRoomOptions _options;
    std::shared_ptr<LiveMediaSources> _sources;
    LiveSdk *_sdk = nullptr;
    ConnectionState _state = ConnectionState::Disconnected;
    QString _roomName;
    QString _roomMetadata;
    bool _recording = false;
    LiveLocalParticipant *_local = nullptr;
    QList<LiveParticipant *> _remotes;
    QHash<LiveTrackPublication::Source, LocalTrack> _localTracks;
    // The join in flight, and the room and local participant it gave.
    quint64 _connectId = 0;
    LiveFfiHandle _room;
    LiveFfiHandle _localHandle;
    // The SDK's handles of the remote participants and publications, by object.
    std::unordered_map<const QObject *, LiveFfiHandle> _remoteHandles;
    // Remote tracks being received (children), by track sid.
    QHash<QString, QObject *> _streams;
    int _attempt = 0;
    // The remote participants the server has named since the room began to
    // reconnect, by identity.
    QSet<QString> _namedWhileReconnecting;
#else
private:
    friend class LiveLocalParticipant;
    struct LocalTrack
    {
        QString cid;
        QPointer<LiveTrackPublication> publication;
        bool sourceAttached = false;
        // Opened when the track is switched on, fed once the server accepts it.
        GstElement *pendingSource = nullptr;
    };

    bool setSourceEnabled(LiveTrackPublication::Source source, bool enabled);
    bool attachSource(LocalTrack &track);
    GstElement *createSource(LiveTrackPublication::Source source);
    static void dropSource(GstElement *&element);
    void setState(ConnectionState state);
    void applyRoomInfo(const QString &metadata, bool recording);
    void onJoined(const livekit::JoinResponse &join);
    void onResponse(const livekit::SignalResponse &response);
    void onSignalFailed(const QString &error);
    void onSignalLost();
    void applyParticipant(const livekit::ParticipantInfo &info, bool announce);
    void removeRemote(LiveParticipant *participant);
    void dropRemotePublication(LiveParticipant *participant, LiveTrackPublication *publication);
    void syncPublications(LiveParticipant *participant, const livekit::ParticipantInfo &info, bool announce);
    void onTrackPublished(const QString &cid, const QString &sid);
    void onServerLeave(int reason, int action);
    void onSpeakers(const livekit::SignalResponse &response);
    void onRemoteTrack(const QString &trackSid);
    void onRemoteFrame(const QString &trackSid, const QVideoFrame &frame);
    void startReconnect();
    void tryReconnect();
    void endRoom(DisconnectReason reason);
    const std::shared_ptr<LiveEchoProbe> &echoProbe();
    void ensurePublisher();
    void ensureSubscriber();
    void dropTransports();
    void publishLocalTracks();
    void negotiatePublisher();
    LiveTrackPublication *remotePublication(const QString &trackSid, LiveParticipant **owner = nullptr) const;
    void sendMute(const QString &sid, bool muted);

    LiveRoomOptions _options;
    std::shared_ptr<LiveMediaSources> _sources;
    LiveSignalClient *_signal;
    LivePeerTransport *_publisher = nullptr;
    LivePeerTransport *_subscriber = nullptr;
    // Shared by the transports, and kept across reconnections.
    std::shared_ptr<LiveEchoProbe> _echoProbe;
    bool _echoProbeChecked = false;
    QList<QString> _iceServers;
    ConnectionState _state = ConnectionState::Disconnected;
    QUrl _url;
    QString _token;
    QString _roomName;
    QString _roomMetadata;
    bool _recording = false;
    LiveLocalParticipant *_local = nullptr;
    QList<LiveParticipant *> _remotes;
    QHash<LiveTrackPublication::Source, LocalTrack> _localTracks;
    QTimer _reconnectTimer;
    int _attempt = 0;
    bool _publisherNegotiating = false;
    bool _publisherRenegotiate = false;
#endif
};

} // namespace exam
