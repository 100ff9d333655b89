/*
 * Runs one room session on a signalling client: it connects with a URL and token, applies the join
 * response, and keeps remote participants and their track publications in step with the server's
 * updates. Peer transports are made lazily: the subscriber on the server's first offer, the
 * publisher on the first local track. A local track goes through stages. setSourceEnabled opens a
 * capture source and asks the publisher for a send transceiver, then sends an add-track request.
 * The server's track-published response gives it a sid, after which the source is attached and the
 * publisher negotiates one offer at a time. A lost signal or a server leave asking to reconnect
 * drops both transports and rejoins with backoff, and endRoom tears everything down.
 */
#include "liveroom/LiveRoom.h"

#include "liveroom/LiveDeviceMediaSources.h"
#include "liveroom/LivePeerTransport.h"
#include "liveroom/LiveSignalClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gst/gst.h>

namespace exam {

using Kind = LiveTrackPublication::Kind;
using Source = LiveTrackPublication::Source;

namespace {

// Maps the protocol's track source to the local enum; any value outside the four named ones
// becomes Unknown.
Source sourceFrom(livekit::TrackSource source)
{
    switch (source) {
    case livekit::CAMERA:
        return Source::Camera;
    case livekit::MICROPHONE:
        return Source::Microphone;
    case livekit::SCREEN_SHARE:
        return Source::ScreenShare;
    case livekit::SCREEN_SHARE_AUDIO:
        return Source::ScreenShareAudio;
    default:
        return Source::Unknown;
    }
}

// Inverse of sourceFrom: the four named sources round-trip, and Unknown or anything else is sent
// as livekit::UNKNOWN.
livekit::TrackSource sourceTo(Source source)
{
    switch (source) {
    case Source::Camera:
        return livekit::CAMERA;
    case Source::Microphone:
        return livekit::MICROPHONE;
    case Source::ScreenShare:
        return livekit::SCREEN_SHARE;
    case Source::ScreenShareAudio:
        return livekit::SCREEN_SHARE_AUDIO;
    default:
        return livekit::UNKNOWN;
    }
}

// Protobuf string fields are read as UTF-8 by QString::fromStdString.
QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

LiveParticipant::Info infoFrom(const livekit::ParticipantInfo &p)
{
    // The millisecond field wins when non-zero; otherwise the seconds field is scaled, e.g.
    // joined_at 1700 with joined_at_ms 0 gives 1700000 ms, in UTC.
    const qint64 ms = p.joined_at_ms() ? p.joined_at_ms() : p.joined_at() * 1000;
    return {text(p.sid()), text(p.identity()), text(p.name()), text(p.metadata()),
            QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
}

} // namespace

// Device capture sources serve until setMediaSources replaces them; the signal client is a child,
// so it is deleted with the room.
LiveRoom::LiveRoom(LiveRoomOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _sources(std::make_shared<LiveDeviceMediaSources>())
    , _signal(new LiveSignalClient(this))
{
    _reconnectTimer.setSingleShot(true);
    // The single-shot timer carries each delayed reconnect attempt; if the room has left
    // Reconnecting by the time it fires, nothing is reopened.
    connect(&_reconnectTimer, &QTimer::timeout, this, [this] {
        if (_state == ConnectionState::Reconnecting)
            _signal->open(_url, _token, _options.autoSubscribe);
    });
    connect(_signal, &LiveSignalClient::joined, this, &LiveRoom::onJoined);
    connect(_signal, &LiveSignalClient::response, this, &LiveRoom::onResponse);
    connect(_signal, &LiveSignalClient::failed, this, &LiveRoom::onSignalFailed);
    connect(_signal, &LiveSignalClient::lost, this, &LiveRoom::onSignalLost);
}

// Releases sources that no transport has taken over, aborts signalling so no further responses
// arrive, then deletes both transports.
LiveRoom::~LiveRoom()
{
    for (auto &track : _localTracks)
        dropSource(track.pendingSource);
    _signal->abort();
    dropTransports();
}

// Only later createSource calls use the new sources; sources already open are not touched.
void LiveRoom::setMediaSources(std::shared_ptr<LiveMediaSources> sources)
{
    _sources = std::move(sources);
}

void LiveRoom::connectToRoom(const QUrl &url, const QString &token)
{
    // Bad input changes no state: only connectFailed is emitted.
    if (url.isEmpty() || !url.isValid() || token.isEmpty()) {
        emit connectFailed(tr("A room URL and an access token are required"));
        return;
    }
    // An existing session is left first, which emits disconnected if it had joined, so the new
    // connection starts from a clean room.
    if (_state != ConnectionState::Disconnected)
        disconnectFromRoom();
    _url = url;
    _token = token;
    _attempt = 0;
    setState(ConnectionState::Connecting);
    _signal->open(_url, _token, _options.autoSubscribe);
}

void LiveRoom::disconnectFromRoom(DisconnectReason reason)
{
    // Repeated calls after the room has ended do nothing.
    if (_state == ConnectionState::Disconnected)
        return;
    _reconnectTimer.stop();
    // The server is told about the leave before the local teardown in endRoom.
    _signal->leave(static_cast<livekit::DisconnectReason>(reason));
    endRoom(reason);
}

LiveParticipant *LiveRoom::remoteParticipant(const QString &identity) const
{
    // Linear search by identity; the first match is returned, and null when there is none.
    for (auto *p : _remotes)
        if (p->identity() == identity)
            return p;
    return nullptr;
}

// connectionStateChanged is emitted only on a real change.
void LiveRoom::setState(ConnectionState state)
{
    if (_state == state)
        return;
    _state = state;
    emit connectionStateChanged(state);
}

// Each signal fires only for the field that actually changed, so a rejoin with the same metadata
// stays silent.
void LiveRoom::applyRoomInfo(const QString &metadata, bool recording)
{
    if (metadata != _roomMetadata) {
        _roomMetadata = metadata;
        emit roomMetadataChanged(metadata);
    }
    if (recording != _recording) {
        _recording = recording;
        emit recordingStatusChanged(recording);
    }
}

void LiveRoom::onJoined(const livekit::JoinResponse &join)
{
    // A join that arrives while Reconnecting is a rejoin; any other join is the first one.
    const bool rejoin = _state == ConnectionState::Reconnecting;
    _roomName = text(join.room().name());
    if (rejoin) {
        applyRoomInfo(text(join.room().metadata()), join.room().active_recording());
    } else {
        // What a room is as it is joined changes nothing.
        _roomMetadata = text(join.room().metadata());
        _recording = join.room().active_recording();
    }
    // The ICE list is rebuilt on each join by flattening every server's URLs; only transports
    // created after this see it.
    _iceServers.clear();
    for (const auto &server : join.ice_servers())
        for (const auto &url : server.urls())
            _iceServers << text(url);
    // The local participant is created once and kept across rejoins, so localParticipantChanged
    // fires only on the first join.
    if (!_local) {
        _local = new LiveLocalParticipant(this);
        emit localParticipantChanged();
    }
    _local->setInfo(infoFrom(join.participant()));

    // Identities in this join, used below to find remotes that left while the room was away.
    QSet<QString> present;
    for (const auto &other : join.other_participants()) {
        present.insert(text(other.identity()));
        // Participants already present at a first join are added without participantConnected; on
        // a rejoin newcomers are announced.
        applyParticipant(other, rejoin);
    }
    if (rejoin) {
        for (auto *p : QList<LiveParticipant *>(_remotes))
            if (!present.contains(p->identity()))
                removeRemote(p);
    }
    _attempt = 0;
    setState(ConnectionState::Connected);
    // The rejoin dropped both transports, so enabled local tracks must be published again as new
    // tracks.
    if (rejoin) {
        publishLocalTracks();
        emit reconnected();
    } else {
        emit connected();
    }
}

void LiveRoom::applyParticipant(const livekit::ParticipantInfo &info, bool announce)
{
    // An update about this client's own sid only refreshes the local info.
    if (_local && info.sid() == _local->sid().toStdString()) {
        _local->setInfo(infoFrom(info));
        return;
    }
    LiveParticipant *participant = remoteParticipant(text(info.identity()));
    // A disconnect removes the remote only when its sid matches the one held, so a newer session
    // under the same identity survives.
    if (info.state() == livekit::ParticipantInfo::DISCONNECTED) {
        // A stale session of an identity that has since rejoined is not the participant.
        if (participant && participant->sid() == text(info.sid()))
            removeRemote(participant);
        return;
    }
    const bool isNew = participant == nullptr;
    if (isNew) {
        participant = new LiveParticipant(false, this);
        participant->setInfo(infoFrom(info));
        _remotes << participant;
        emit remoteParticipantsChanged();
        if (announce)
            emit participantConnected(participant);
    } else {
        const QString oldMetadata = participant->metadata();
        const QString oldName = participant->name();
        participant->setInfo(infoFrom(info));
        if (oldMetadata != participant->metadata())
            emit participantMetadataChanged(participant);
        if (oldName != participant->name())
            emit participantNameChanged(participant);
    }
    // Tracks are always announced here, so at a first join the tracks of existing participants
    // still emit trackPublished even though the participants themselves were not announced.
    syncPublications(participant, info, true);
}

// New publications take their muted state from the server, existing ones emit trackMuted or
// trackUnmuted only on change, and any the server no longer lists are dropped.
void LiveRoom::syncPublications(LiveParticipant *participant, const livekit::ParticipantInfo &info, bool announce)
{
    QSet<QString> present;
    for (const auto &track : info.tracks()) {
        const QString sid = text(track.sid());
        present.insert(sid);
        LiveTrackPublication *publication = participant->publication(sid);
        if (!publication) {
            publication = new LiveTrackPublication(sid, text(track.name()),
                                                   track.type() == livekit::VIDEO ? Kind::Video : Kind::Audio,
                                                   sourceFrom(track.source()));
            publication->setMuted(track.muted());
            participant->addPublication(publication);
            if (announce)
                emit trackPublished(publication, participant);
            continue;
        }
        if (publication->isMuted() != track.muted()) {
            publication->setMuted(track.muted());
            if (track.muted())
                emit trackMuted(publication, participant);
            else
                emit trackUnmuted(publication, participant);
        }
    }
    for (auto *publication : participant->publications())
        if (!present.contains(publication->sid()))
            dropRemotePublication(participant, publication);
}

// Playback-off and unsubscribed signals precede trackUnpublished, and removal comes last, so
// listeners still see a live publication.
void LiveRoom::dropRemotePublication(LiveParticipant *participant, LiveTrackPublication *publication)
{
    if (publication->hasTrack()) {
        publication->setHasTrack(false);
        if (publication->kind() == Kind::Audio)
            emit audioPlaybackStatusChanged(publication, false);
        emit trackUnsubscribed(publication, participant);
    }
    emit trackUnpublished(publication, participant);
    participant->removePublication(publication);
}

// removeOne's result makes a second call for the same participant do nothing; deleteLater keeps
// the pointer valid for slots handling participantDisconnected.
void LiveRoom::removeRemote(LiveParticipant *participant)
{
    if (!_remotes.removeOne(participant))
        return;
    for (auto *publication : participant->publications())
        dropRemotePublication(participant, publication);
    emit remoteParticipantsChanged();
    emit participantDisconnected(participant);
    participant->deleteLater();
}

void LiveRoom::onResponse(const livekit::SignalResponse &response)
{
    using R = livekit::SignalResponse;
    switch (response.message_case()) {
    // An answer ends the current offer round even without a publisher; a negotiation requested in
    // the meantime starts now.
    case R::kAnswer:
        if (_publisher)
            _publisher->setRemoteAnswer(text(response.answer().sdp()));
        _publisherNegotiating = false;
        if (_publisherRenegotiate)
            negotiatePublisher();
        break;
    // Offers always target the subscriber, which is created on the first one.
    case R::kOffer:
        ensureSubscriber();
        _subscriber->setRemoteOffer(text(response.offer().sdp()));
        break;
    case R::kTrickle: {
        // Candidates are routed by target; those for a transport that does not exist are dropped.
        auto *transport = response.trickle().target() == livekit::SUBSCRIBER ? _subscriber : _publisher;
        if (transport)
            transport->addRemoteCandidate(text(response.trickle().candidateinit()));
        break;
    }
    case R::kUpdate:
        for (const auto &p : response.update().participants())
            applyParticipant(p, true);
        break;
    case R::kTrackPublished:
        onTrackPublished(text(response.track_published().cid()), text(response.track_published().track().sid()));
        break;
    case R::kTrackUnpublished:
        // The server removed one of our tracks: feeding stops, any pending source is released, and
        // the entry is erased; the break is needed because erase invalidates the iterator.
        for (auto it = _localTracks.begin(); it != _localTracks.end(); ++it) {
            if (it->publication && it->publication->sid() == text(response.track_unpublished().track_sid())) {
                if (_publisher)
                    _publisher->detachSource(it->cid);
                dropSource(it->pendingSource);
                emit localTrackUnpublished(it->publication);
                _local->removePublication(it->publication);
                _localTracks.erase(it);
                emit _local->enabledChanged();
                break;
            }
        }
        break;
    case R::kLeave:
        onServerLeave(response.leave().reason(), response.leave().action());
        break;
    case R::kMute:
        // The server asks this client to mute one of its tracks.
        for (auto it = _localTracks.begin(); it != _localTracks.end(); ++it)
            if (it->publication && it->publication->sid() == text(response.mute().sid()))
                setSourceEnabled(it.key(), !response.mute().muted());
        break;
    case R::kSpeakersChanged:
        onSpeakers(response);
        break;
    case R::kRefreshToken:
        // The new token is kept for later reconnect attempts, which reopen with _token.
        _token = text(response.refresh_token());
        emit tokenRefreshed();
        break;
    case R::kRoomUpdate:
        applyRoomInfo(text(response.room_update().room().metadata()), response.room_update().room().active_recording());
        break;
    case R::kTrackSubscribed:
        emit localTrackSubscribed(text(response.track_subscribed().track_sid()));
        break;
    default:
        break;
    }
}

// Each listed speaker updates its participant, checking the local participant first and then the
// remotes. The active list is then rebuilt from every participant that is speaking, not only those
// in this message, and ordered by level from loudest down. The stable sort keeps ties in
// local-first, then remote order.
void LiveRoom::onSpeakers(const livekit::SignalResponse &response)
{
    for (const auto &speaker : response.speakers_changed().speakers()) {
        const QString sid = text(speaker.sid());
        LiveParticipant *participant = (_local && _local->sid() == sid) ? _local : nullptr;
        for (auto *p : _remotes)
            if (p->sid() == sid)
                participant = p;
        if (participant)
            participant->setSpeaking(speaker.active(), speaker.level());
    }
    QList<LiveParticipant *> speakers;
    if (_local && _local->isSpeaking())
        speakers << _local;
    for (auto *p : _remotes)
        if (p->isSpeaking())
            speakers << p;
    std::stable_sort(speakers.begin(), speakers.end(),
                     [](auto *a, auto *b) { return a->audioLevel() > b->audioLevel(); });
    emit activeSpeakersChanged(speakers);
}

void LiveRoom::onServerLeave(int reason, int action)
{
    // RECONNECT and RESUME both take the full rejoin path; any other action ends the room with the
    // server's reason.
    if (action == livekit::LeaveRequest::RECONNECT || action == livekit::LeaveRequest::RESUME) {
        _signal->abort();
        startReconnect();
        return;
    }
    _signal->abort();
    endRoom(static_cast<DisconnectReason>(reason));
}

void LiveRoom::onSignalFailed(const QString &error)
{
    // During a reconnect a failed attempt just schedules the next one; otherwise the failure ends
    // the room as JoinFailure.
    if (_state == ConnectionState::Reconnecting) {
        tryReconnect();
        return;
    }
    endRoom(DisconnectReason::JoinFailure);
    emit connectFailed(error);
}

void LiveRoom::onSignalLost()
{
    // A loss in any state other than Connected is ignored here.
    if (_state == ConnectionState::Connected)
        startReconnect();
}

// Sources died with the transports, so every track is marked unattached; the counter restarts so
// the first attempt goes at once.
void LiveRoom::startReconnect()
{
    dropTransports();
    for (auto &track : _localTracks)
        track.sourceAttached = false;
    _attempt = 0;
    setState(ConnectionState::Reconnecting);
    tryReconnect();
}

void LiveRoom::tryReconnect()
{
    if (_state != ConnectionState::Reconnecting)
        return;
    // After reconnectAttempts tries the room ends as SignalClose; with a limit of 0 it ends at
    // once.
    if (_attempt >= _options.reconnectAttempts) {
        endRoom(DisconnectReason::SignalClose);
        return;
    }
    // The first attempt goes at once; later ones back off.
    const int delay = _attempt == 0 ? 0
                                    : std::min(_options.reconnectDelayMs << std::min(_attempt - 1, 5),
                                               _options.maxReconnectDelayMs);
    ++_attempt;
    emit reconnecting(_attempt, _options.reconnectAttempts, delay);
    _reconnectTimer.start(delay);
}

void LiveRoom::endRoom(DisconnectReason reason)
{
    // Taken before teardown: a failed first connection ends without emitting disconnected.
    const bool wasJoined = _state == ConnectionState::Connected || _state == ConnectionState::Reconnecting;
    _reconnectTimer.stop();
    dropTransports();
    // Iterates a copy because removeRemote edits _remotes.
    for (auto *p : QList<LiveParticipant *>(_remotes))
        removeRemote(p);
    // Local tracks and their publications go, but the local participant object itself is kept.
    if (_local) {
        for (auto &track : _localTracks) {
            dropSource(track.pendingSource);
            if (track.publication)
                _local->removePublication(track.publication);
        }
        _localTracks.clear();
        emit _local->enabledChanged();
    }
    setState(ConnectionState::Disconnected);
    if (wasJoined)
        emit disconnected(reason);
}

// The negotiation flags reset with the transports, so a new publisher does not wait on an answer
// meant for an old one.
void LiveRoom::dropTransports()
{
    delete _publisher;
    _publisher = nullptr;
    delete _subscriber;
    _subscriber = nullptr;
    _publisherNegotiating = false;
    _publisherRenegotiate = false;
}

// The probe is created at most once; the result is cached even when null, so availability is
// checked only once.
const std::shared_ptr<LiveEchoProbe> &LiveRoom::echoProbe()
{
    if (!_echoProbeChecked) {
        _echoProbeChecked = true;
        _echoProbe = LiveEchoProbe::createIfAvailable();
    }
    return _echoProbe;
}

LiveAudioProcessing LiveRoom::audioProcessing() const
{
    LiveAudioProcessing processing = _publisher ? _publisher->microphoneProcessing() : LiveAudioProcessing{};
    // hearsPlayback needs echo cancellation on the microphone and a probe that is not free;
    // _echoProbe is read directly and stays null until a transport first asks for it.
    processing.hearsPlayback = processing.echoCancellation && _echoProbe && !_echoProbe->isFree();
    return processing;
}

// Each publisher offer and candidate becomes a signal request with the PUBLISHER target; failures
// are only logged.
void LiveRoom::ensurePublisher()
{
    if (_publisher)
        return;
    _publisher = new LivePeerTransport(LivePeerTransport::Role::Publisher, _options, _iceServers, this);
    _publisher->setEchoProbe(echoProbe());
    connect(_publisher, &LivePeerTransport::localOffer, this, [this](const QString &sdp) {
        livekit::SignalRequest request;
        request.mutable_offer()->set_type("offer");
        request.mutable_offer()->set_sdp(sdp.toStdString());
        _signal->send(request);
    });
    connect(_publisher, &LivePeerTransport::localCandidate, this, [this](const QString &candidate) {
        livekit::SignalRequest request;
        request.mutable_trickle()->set_candidateinit(candidate.toStdString());
        request.mutable_trickle()->set_target(livekit::PUBLISHER);
        _signal->send(request);
    });
    connect(_publisher, &LivePeerTransport::failed, this,
            [](const QString &error) { qWarning("live room: publisher: %s", qPrintable(error)); });
}

// Mirror of ensurePublisher for answers and SUBSCRIBER candidates; remote tracks and frames are
// routed back into the room.
void LiveRoom::ensureSubscriber()
{
    if (_subscriber)
        return;
    _subscriber = new LivePeerTransport(LivePeerTransport::Role::Subscriber, _options, _iceServers, this);
    _subscriber->setEchoProbe(echoProbe());
    connect(_subscriber, &LivePeerTransport::localAnswer, this, [this](const QString &sdp) {
        livekit::SignalRequest request;
        request.mutable_answer()->set_type("answer");
        request.mutable_answer()->set_sdp(sdp.toStdString());
        _signal->send(request);
    });
    connect(_subscriber, &LivePeerTransport::localCandidate, this, [this](const QString &candidate) {
        livekit::SignalRequest request;
        request.mutable_trickle()->set_candidateinit(candidate.toStdString());
        request.mutable_trickle()->set_target(livekit::SUBSCRIBER);
        _signal->send(request);
    });
    connect(_subscriber, &LivePeerTransport::remoteTrack, this, &LiveRoom::onRemoteTrack);
    connect(_subscriber, &LivePeerTransport::remoteVideoFrame, this, &LiveRoom::onRemoteFrame);
    connect(_subscriber, &LivePeerTransport::failed, this,
            [](const QString &error) { qWarning("live room: subscriber: %s", qPrintable(error)); });
}

// The owner out-parameter is optional and is written only when a publication is found.
LiveTrackPublication *LiveRoom::remotePublication(const QString &trackSid, LiveParticipant **owner) const
{
    for (auto *p : _remotes) {
        if (auto *publication = p->publication(trackSid)) {
            if (owner)
                *owner = p;
            return publication;
        }
    }
    return nullptr;
}

// A track whose sid matches no known remote publication is ignored.
void LiveRoom::onRemoteTrack(const QString &trackSid)
{
    LiveParticipant *owner = nullptr;
    auto *publication = remotePublication(trackSid, &owner);
    if (!publication)
        return;
    publication->setHasTrack(true);
    emit trackSubscribed(publication, owner);
    // Remote audio goes straight to the room's audio output.
    if (publication->kind() == Kind::Audio)
        emit audioPlaybackStatusChanged(publication, true);
}

void LiveRoom::onRemoteFrame(const QString &trackSid, const QVideoFrame &frame)
{
    if (auto *publication = remotePublication(trackSid))
        publication->deliverFrame(frame);
}

// Three paths: disable, re-enable an existing track, or publish a new one. False is returned only
// when the room is not Connected or a source or transceiver cannot be made.
bool LiveRoom::setSourceEnabled(Source source, bool enabled)
{
    if (_state != ConnectionState::Connected || !_local)
        return false;
    auto it = _localTracks.find(source);
    if (!enabled) {
        // Disabling an absent or already muted track counts as success.
        if (it == _localTracks.end() || !it->publication || it->publication->isMuted())
            return true;
        if (_publisher)
            _publisher->detachSource(it->cid);
        dropSource(it->pendingSource);
        it->sourceAttached = false;
        it->publication->setMuted(true);
        sendMute(it->publication->sid(), true);
        emit _local->enabledChanged();
        return true;
    }
    if (it != _localTracks.end() && it->publication) {
        if (!it->publication->isMuted())
            return true;
        // An empty sid means the server has not accepted the track yet, so the source waits in
        // pendingSource for onTrackPublished.
        if (it->publication->sid().isEmpty()) {
            it->pendingSource = createSource(source); // fed once the server accepts the track
            if (!it->pendingSource)
                return false;
        } else if (!attachSource(*it)) {
            return false;
        }
        it->publication->setMuted(false);
        sendMute(it->publication->sid(), false);
        emit _local->enabledChanged();
        return true;
    }
    // Open the device first: a source that cannot be opened publishes nothing.
    GstElement *element = createSource(source);
    if (!element)
        return false;
    ensurePublisher();
    const Kind kind = source == Source::Microphone ? Kind::Audio : Kind::Video;
    LocalTrack track;
    // An empty cid means no transceiver was made, so the opened source is released.
    track.cid = _publisher->addSendTrack(kind, source);
    if (track.cid.isEmpty()) {
        dropSource(element);
        return false;
    }
    track.pendingSource = element;
    // Anything other than the microphone or camera is named screen.
    const QString name = source == Source::Microphone ? _options.audioTrackName
                         : source == Source::Camera   ? QStringLiteral("camera")
                                                      : QStringLiteral("screen");
    // The sid stays empty until the server's track-published response fills it in.
    track.publication = new LiveTrackPublication(QString(), name, kind, source);
    _local->addPublication(track.publication);
    _localTracks.insert(source, track);

    livekit::SignalRequest request;
    auto *add = request.mutable_add_track();
    add->set_cid(track.cid.toStdString());
    add->set_name(name.toStdString());
    add->set_type(kind == Kind::Video ? livekit::VIDEO : livekit::AUDIO);
    add->set_source(sourceTo(source));
    // Only video sends a size; audio sends the inverted DTX and RED options.
    const QSize size = source == Source::ScreenShare ? _options.screenCaptureSize : _options.cameraCaptureSize;
    if (kind == Kind::Video) {
        add->set_width(size.width());
        add->set_height(size.height());
    } else {
        add->set_disable_dtx(!_options.audioDtx);
        add->set_disable_red(!_options.audioRed);
    }
    _signal->send(request);
    emit _local->enabledChanged();
    return true;
}

// Every source other than camera and screen share, including ScreenShareAudio and Unknown, opens
// the microphone.
GstElement *LiveRoom::createSource(Source source)
{
    switch (source) {
    case Source::Camera:
        return _sources->createCamera(_options.cameraCaptureSize, _options.cameraCaptureFps);
    case Source::ScreenShare:
        return _sources->createScreen(_options.screenCaptureSize, _options.screenMaxFps);
    default:
        return _sources->createMicrophone();
    }
}

// Sinking before unref releases an element still held by a floating reference; the caller's
// pointer is nulled, so dropping it twice does nothing.
void LiveRoom::dropSource(GstElement *&element)
{
    if (element)
        gst_object_unref(gst_object_ref_sink(element));
    element = nullptr;
}

bool LiveRoom::attachSource(LocalTrack &track)
{
    // The pending source is cleared before the checks, so after this call the track never holds
    // it, whichever path is taken.
    GstElement *element = track.pendingSource ? track.pendingSource : createSource(track.publication->source());
    track.pendingSource = nullptr;
    if (!_publisher || !track.publication || !element) {
        dropSource(element);
        return false;
    }
    if (!_publisher->attachSource(track.cid, element))
        return false;
    track.sourceAttached = true;
    // A newly fed transceiver needs a fresh offer.
    negotiatePublisher();
    return true;
}

// A muted track gets its sid but no source; it is attached later, when it is enabled. A cid that
// matches no track is ignored.
void LiveRoom::onTrackPublished(const QString &cid, const QString &sid)
{
    for (auto &track : _localTracks) {
        if (track.cid != cid || !track.publication)
            continue;
        track.publication->setSid(sid);
        if (!track.publication->isMuted())
            attachSource(track);
        track.publication->setHasTrack(true);
        emit localTrackPublished(track.publication);
        return;
    }
}

// Two tracks where the camera is accepted and the microphone still has no sid: no offer goes out
// until the microphone's track-published response, whose attachSource calls this again. Requests
// made while an offer is in flight collapse into one renegotiation after the answer.
void LiveRoom::negotiatePublisher()
{
    if (!_publisher)
        return;
    // webrtcbin cannot offer a transceiver that has never had media: wait
    // until every track the server has accepted is fed.
    for (const auto &track : _localTracks)
        if (track.publication && track.publication->sid().isEmpty())
            return;
    if (_publisherNegotiating) {
        _publisherRenegotiate = true;
        return;
    }
    _publisherNegotiating = true;
    _publisherRenegotiate = false;
    _publisher->createOffer();
}

void LiveRoom::publishLocalTracks()
{
    // After a rejoin the server knows none of our tracks: publish the enabled
    // ones again as new tracks.
    auto tracks = _localTracks;
    // Clearing first makes setSourceEnabled take its new-publish path; it succeeds because
    // onJoined sets Connected before calling this.
    _localTracks.clear();
    for (auto it = tracks.begin(); it != tracks.end(); ++it) {
        const bool wasEnabled = it->publication && !it->publication->isMuted();
        dropSource(it->pendingSource);
        if (it->publication)
            _local->removePublication(it->publication);
        if (wasEnabled)
            setSourceEnabled(it.key(), true);
    }
    emit _local->enabledChanged();
}

void LiveRoom::sendMute(const QString &sid, bool muted)
{
    // A track not yet accepted has no sid, so its mute state is not sent.
    if (sid.isEmpty())
        return;
    livekit::SignalRequest request;
    request.mutable_mute()->set_sid(sid.toStdString());
    request.mutable_mute()->set_muted(muted);
    _signal->send(request);
}

} // namespace exam
