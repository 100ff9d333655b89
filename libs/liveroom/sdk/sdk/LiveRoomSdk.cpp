// LiveRoom over LiveKit's SDK core: the SDK signals, negotiates and carries
// the media; this side turns its events into the room's participants,
// publications and signals, feeds it captured media and takes decoded media
// from it.
#include "ffi/LiveFfiClient.h"
#include "liveroom/LiveRoom.h"
#include "sdk/LiveSdk.h"
#include "sdk/LiveSdkAudioPublisher.h"
#include "sdk/LiveSdkAudioStream.h"
#include "sdk/LiveSdkVideoPublisher.h"
#include "sdk/LiveSdkVideoStream.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace exam {

namespace proto = livekit::proto;
using Kind = LiveTrackPublication::Kind;
using Source = LiveTrackPublication::Source;
using Reason = LiveRoom::DisconnectReason;

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Maps the four known SDK sources one to one; any other value becomes Unknown.
Source sourceFrom(proto::TrackSource source)
{
    switch (source) {
    case proto::SOURCE_CAMERA:
        return Source::Camera;
    case proto::SOURCE_MICROPHONE:
        return Source::Microphone;
    case proto::SOURCE_SCREENSHARE:
        return Source::ScreenShare;
    case proto::SOURCE_SCREENSHARE_AUDIO:
        return Source::ScreenShareAudio;
    default:
        return Source::Unknown;
    }
}

// ScreenShareAudio and Unknown would both go out as SOURCE_UNKNOWN, but createPublisher refuses
// them before a publish request is built.
proto::TrackSource sourceTo(Source source)
{
    switch (source) {
    case Source::Camera:
        return proto::SOURCE_CAMERA;
    case Source::Microphone:
        return proto::SOURCE_MICROPHONE;
    case Source::ScreenShare:
        return proto::SOURCE_SCREENSHARE;
    default:
        return proto::SOURCE_UNKNOWN;
    }
}

Reason reasonFrom(proto::DisconnectReason reason)
{
    // The first values are the same in both; the SDK's later ones (SIP and
    // media failures, time-outs) have no name here.
    return reason <= proto::ROOM_CLOSED ? static_cast<Reason>(reason) : Reason::Unknown;
}

LiveRoom::EncryptionState encryptionStateFrom(proto::EncryptionState state)
{
    // The same values in the same order.
    return state <= proto::INTERNAL_ERROR ? static_cast<LiveRoom::EncryptionState>(state)
                                          : LiveRoom::EncryptionState::InternalError;
}

// The SDK's reason for a failed join, without the URL or token it may name.
QString joinError(const QString &sdkError)
{
    // "nauthorized" matches both "Unauthorized" and "unauthorized".
    if (sdkError.contains("401"_L1) || sdkError.contains("nauthorized"_L1))
        return LiveRoom::tr("The room server refused the access token");
    return LiveRoom::tr("Could not join the room: %1").arg(LiveSdk::redacted(sdkError));
}

// When the participant joined is not in the SDK's description: the moment
// this client heard of them, which keeps the order in which they joined.
LiveParticipant::Info infoFrom(const proto::ParticipantInfo &p)
{
    return {text(p.sid()), text(p.identity()), text(p.name()), text(p.metadata()), QDateTime::currentDateTimeUtc()};
}

// Screen share, and any source other than microphone or camera, is named "screen".
QString trackName(Source source, const LiveRoomOptions &options)
{
    switch (source) {
    case Source::Microphone:
        return options.audioTrackName;
    case Source::Camera:
        return u"camera"_s;
    default:
        return u"screen"_s;
    }
}

} // namespace

LiveRoom::LiveRoom(LiveRoomOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _sources(std::make_shared<LiveDeviceCaptureSources>())
    , _sdk(LiveSdk::instance())
{
}

// Publishers are children of this room. They are deleted, and the remote handles released, before
// closeSdkRoom closes the SDK room.
LiveRoom::~LiveRoom()
{
    for (auto *publisher : findChildren<LiveSdkTrackPublisher *>())
        delete publisher;
    _remoteHandles.clear();
    closeSdkRoom();
}

// Only tracks switched on from now on use the new sources; publishers already made keep the
// sources they captured.
void LiveRoom::setMediaSources(std::shared_ptr<LiveMediaSources> sources)
{
    _sources = std::move(sources);
}

void LiveRoom::connectToRoom(const QUrl &url, const QString &token)
{
    if (url.isEmpty() || !url.isValid() || token.isEmpty()) {
        // Queued, as a real join reports its outcome after returning.
        QMetaObject::invokeMethod(
            this, [this] { emit connectFailed(tr("A room URL and an access token are required")); },
            Qt::QueuedConnection);
        return;
    }
    // A second connect first tears down the current room, which emits disconnected() if that room
    // had been joined.
    if (_state != ConnectionState::Disconnected)
        disconnectFromRoom();
    QString error;
    // If the SDK client cannot start, its error text goes into the queued failure.
    LiveFfiClient *client = _sdk->client(&error);
    if (!client) {
        QMetaObject::invokeMethod(
            this, [this, error] { emit connectFailed(tr("Live rooms are not available: %1").arg(error)); },
            Qt::QueuedConnection);
        return;
    }
    // UniqueConnection keeps repeated connects from delivering each event twice.
    connect(client, &LiveFfiClient::eventReceived, this, &LiveRoom::onSdkEvent, Qt::UniqueConnection);
    // Longest first, so that no part of the URL is left when the address is hidden.
    for (const QString &secret : {token, url.toString(), url.toString(QUrl::FullyEncoded), url.authority(), url.host()})
        LiveSdk::hideInLogs(secret);
    proto::FfiRequest request;
    auto *join = request.mutable_connect();
    join->set_url(url.toString(QUrl::FullyEncoded).toStdString());
    join->set_token(token.toStdString());
    auto *options = join->mutable_options();
    options->set_auto_subscribe(_options.autoSubscribe);
    options->set_adaptive_stream(_options.adaptiveStream);
    options->set_dynacast(_options.dynacast);
    // request() only starts the join. The outcome arrives later as a Connect event, matched
    // against _connectId in onSdkEvent.
    const auto reply = client->request(request);
    if (!reply.ok()) {
        QMetaObject::invokeMethod(
            this, [this, why = reply.error] { emit connectFailed(joinError(why)); }, Qt::QueuedConnection);
        return;
    }
    _connectId = reply.response.connect().async_id();
    _attempt = 0;
    setState(ConnectionState::Connecting);
}

void LiveRoom::disconnectFromRoom(DisconnectReason reason)
{
    if (_state == ConnectionState::Disconnected)
        return;
    // endRoom emits disconnected(reason) only if the room had been joined; a join still pending is
    // abandoned without that signal.
    endRoom(reason);
}

LiveParticipant *LiveRoom::remoteParticipant(const QString &identity) const
{
    // Linear search by identity; addRemote removes an earlier entry of the same identity, so at
    // most one matches.
    for (auto *p : _remotes)
        if (p->identity() == identity)
            return p;
    return nullptr;
}

LiveAudioProcessing LiveRoom::audioProcessing() const
{
    // What the SDK's audio source was made with (its WebRTC audio
    // processing); it has no high-pass switch and says nothing of the echo
    // canceller's reference.
    const auto track = _localTracks.value(Source::Microphone);
    // Empty settings until a microphone track has both a publisher and a publication.
    if (!track.publisher || !track.publication)
        return {};
    LiveAudioProcessing processing;
    processing.noiseSuppression = true;
    processing.echoCancellation = true;
    processing.gainControl = true;
    return processing;
}

void LiveRoom::applyRoomInfo(const QString &metadata, bool recording)
{
    // Each value emits its signal only when it changes.
    if (metadata != _roomMetadata) {
        _roomMetadata = metadata;
        emit roomMetadataChanged(metadata);
    }
    if (recording != _recording) {
        _recording = recording;
        emit recordingStatusChanged(recording);
    }
}

void LiveRoom::setState(ConnectionState state)
{
    if (_state == state)
        return;
    _state = state;
    emit connectionStateChanged(state);
}

void LiveRoom::onSdkEvent(const proto::FfiEvent &event)
{
    switch (event.message_case()) {
    case proto::FfiEvent::kConnect:
        // A connect reply with another id is ignored. So is any reply after the join was
        // abandoned, because _connectId is then 0.
        if (_connectId != 0 && event.connect().async_id() == _connectId)
            onConnected(event.connect());
        break;
    case proto::FfiEvent::kRoomEvent:
        // Events of any room other than the current one are ignored.
        if (_room.isValid() && event.room_event().room_handle() == _room.id())
            onRoomEvent(event.room_event());
        break;
    case proto::FfiEvent::kPublishTrack:
        // Publish callbacks are matched by async id in onPublished, not by room.
        onPublished(event.publish_track());
        break;
    default:
        break;
    }
}

void LiveRoom::onConnected(const proto::ConnectCallback &callback)
{
    // Cleared first so that endRoom below does not try to abandon a join that has already
    // answered.
    _connectId = 0;
    LiveFfiClient *client = _sdk->client(nullptr);
    if (callback.has_error() || !callback.has_result()) {
        // The state is still Connecting, so endRoom emits no disconnected(); the failure is
        // reported only through connectFailed.
        endRoom(Reason::JoinFailure);
        emit connectFailed(joinError(text(callback.error())));
        return;
    }
    const auto &result = callback.result();
    // Takes ownership of the room and local participant handles; closeSdkRoom releases them.
    _room = client->own(result.room().handle());
    _localHandle = client->own(result.local_participant().handle());
    _roomName = text(result.room().info().name());
    // What a room is as it is joined changes nothing.
    _roomMetadata = text(result.room().info().metadata());
    _recording = result.room().info().active_recording();
    // The local participant object is made once and kept across later connections; only its info
    // is replaced.
    if (!_local) {
        _local = new LiveLocalParticipant(this);
        emit localParticipantChanged();
    }
    _local->setInfo(infoFrom(result.local_participant().info()));
    for (const auto &p : result.participants()) {
        // Participants already in the room are added without participantConnected, but each of
        // their publications is announced with trackPublished.
        auto *participant = addRemote(p.participant(), false);
        for (const auto &publication : p.publications())
            addRemotePublication(participant, publication, true);
    }
    // Connected is set only after the participants already present are in place.
    setState(ConnectionState::Connected);
    emit connected();
}

void LiveRoom::onRoomEvent(const proto::RoomEvent &event)
{
    using E = proto::RoomEvent;
    switch (event.message_case()) {
    case E::kParticipantConnected:
        addRemote(event.participant_connected().info(), true);
        break;
    case E::kParticipantsUpdated:
        // Updates only count while reconnecting, as the names onReconnected keeps.
        if (_state == ConnectionState::Reconnecting)
            for (const auto &info : event.participants_updated().participants())
                _namedWhileReconnecting.insert(text(info.identity()));
        break;
    case E::kParticipantDisconnected:
        // Events for unknown identities are ignored.
        if (auto *p = remoteParticipant(text(event.participant_disconnected().participant_identity())))
            removeRemote(p);
        break;
    case E::kTrackPublished:
        if (auto *p = remoteParticipant(text(event.track_published().participant_identity())))
            addRemotePublication(p, event.track_published().publication(), true);
        break;
    case E::kTrackUnpublished: {
        auto *p = remoteParticipant(text(event.track_unpublished().participant_identity()));
        // Unpublishing an unknown participant's or publication's track does nothing.
        if (auto *publication = p ? p->publication(text(event.track_unpublished().publication_sid())) : nullptr)
            dropRemotePublication(p, publication);
        break;
    }
    case E::kTrackSubscribed:
        onTrackSubscribed(text(event.track_subscribed().participant_identity()), event.track_subscribed().track());
        break;
    case E::kTrackUnsubscribed:
        onTrackUnsubscribed(text(event.track_unsubscribed().participant_identity()),
                            text(event.track_unsubscribed().track_sid()));
        break;
    case E::kTrackSubscriptionFailed:
        qCWarning(lcLiveSdk, "a remote track could not be received: %s",
                  qUtf8Printable(LiveSdk::redacted(text(event.track_subscription_failed().error()))));
        break;
    case E::kTrackMuted:
        onTrackMuted(text(event.track_muted().participant_identity()), text(event.track_muted().track_sid()), true);
        break;
    case E::kTrackUnmuted:
        onTrackMuted(text(event.track_unmuted().participant_identity()), text(event.track_unmuted().track_sid()),
                     false);
        break;
    case E::kActiveSpeakersChanged: {
        QStringList identities;
        for (const auto &identity : event.active_speakers_changed().participant_identities())
            identities << text(identity);
        onSpeakers(identities);
        break;
    }
    case E::kParticipantMetadataChanged: {
        const auto &changed = event.participant_metadata_changed();
        auto *p = remoteParticipant(text(changed.participant_identity()));
        // The info is rebuilt with only the metadata replaced, and nothing is emitted when it is
        // unchanged.
        if (p && p->metadata() != text(changed.metadata())) {
            auto info = LiveParticipant::Info{p->sid(), p->identity(), p->name(), text(changed.metadata()),
                                              p->joinedAt()};
            p->setInfo(info);
            emit participantMetadataChanged(p);
        }
        break;
    }
    case E::kParticipantNameChanged: {
        const auto &changed = event.participant_name_changed();
        auto *p = remoteParticipant(text(changed.participant_identity()));
        if (p && p->name() != text(changed.name())) {
            p->setInfo({p->sid(), p->identity(), text(changed.name()), p->metadata(), p->joinedAt()});
            emit participantNameChanged(p);
        }
        break;
    }
    case E::kRoomMetadataChanged:
        // A metadata-only event keeps the current recording flag.
        applyRoomInfo(text(event.room_metadata_changed().metadata()), _recording);
        break;
    case E::kRoomUpdated:
        applyRoomInfo(text(event.room_updated().metadata()), event.room_updated().active_recording());
        break;
    case E::kLocalTrackSubscribed:
        emit localTrackSubscribed(text(event.local_track_subscribed().track_sid()));
        break;
    case E::kDataPacketReceived:
        onDataReceived(event.data_packet_received());
        break;
    case E::kE2EeStateChanged:
        emit encryptionStateChanged(text(event.e2ee_state_changed().participant_identity()),
                                    encryptionStateFrom(event.e2ee_state_changed().state()));
        break;
    case E::kTokenRefreshed:
        // The SDK keeps the token for its own reconnections; the room only
        // says that the server sent one.
        emit tokenRefreshed();
        break;
    case E::kLocalTrackRepublished:
        onRepublished(event.local_track_republished());
        break;
    case E::kReconnecting:
        onReconnecting();
        break;
    case E::kReconnected:
        onReconnected();
        break;
    case E::kDisconnected:
        // The SDK's reason is mapped by reasonFrom; later reasons it has no name for become
        // Unknown.
        endRoom(reasonFrom(event.disconnected().reason()));
        break;
    case E::kEos:
        endRoom(Reason::Unknown);
        break;
    case E::kLocalTrackUnpublished:
        // While it reconnects afresh, the SDK unpublishes each track only to
        // publish it again (LocalTrackRepublished).
        if (_state == ConnectionState::Reconnecting)
            break;
        // The server took one of this client's tracks away.
        for (auto it = _localTracks.begin(); it != _localTracks.end(); ++it) {
            // Only the first local track with that sid is dropped.
            if (it->publication && it->publication->sid() == text(event.local_track_unpublished().publication_sid())) {
                dropLocalTrack(it.key());
                break;
            }
        }
        break;
    default:
        break;
    }
}

void LiveRoom::onDataReceived(const proto::DataPacketReceived &packet)
{
    // Only data as participants and the server send it; the SDK's other
    // kinds (SIP tones) are not the room's data.
    if (!packet.has_user())
        return;
    const auto &user = packet.user();
    // The SDK's buffer, ours to read until dropped; the SDK names it by its
    // address.
    const LiveFfiHandle owned = _sdk->client(nullptr)->own(user.data().handle());
    // data_ptr is an address in this process. The QByteArray below copies the bytes, so they
    // outlive owned, which releases the buffer when this returns.
    const auto &info = user.data().data();
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const QByteArray data(reinterpret_cast<const char *>(static_cast<quintptr>(info.data_ptr())),
                          qsizetype(info.data_len()));
    emit dataReceived(data, text(packet.participant_identity()), text(user.topic()));
}

// After a full reconnection the SDK publishes this client's tracks again,
// under new ids on the new session.
void LiveRoom::onRepublished(const proto::LocalTrackRepublished &republished)
{
    // Matched by the sid the track had on the old session; an unknown previous sid changes
    // nothing.
    for (auto &track : _localTracks) {
        if (track.publication && track.publication->sid() == text(republished.previous_sid())) {
            track.publication->setSid(text(republished.info().sid()));
            emit localTrackPublished(track.publication);
            return;
        }
    }
}

void LiveRoom::onReconnecting()
{
    // The SDK retries on its own and tells neither how often nor how long
    // it waits: each attempt it reports counts, the limit and delay are 0.
    if (_state != ConnectionState::Reconnecting)
        _namedWhileReconnecting.clear();
    ++_attempt;
    setState(ConnectionState::Reconnecting);
    emit reconnecting(_attempt, 0, 0);
}

// Whoever the server did not name while this client was away has left
// meanwhile. A session joined afresh names everyone in its join (the SDK
// reports each as connected, or as updated when it knew them already); a
// resumed one in the full participant update a LiveKit server sends with
// its reconnect answer. The SDK itself only adds and updates, so it would
// keep such a participant, and their last frame, for good.
void LiveRoom::onReconnected()
{
    // Iterates a copy because removeRemote edits _remotes.
    for (auto *p : QList<LiveParticipant *>(_remotes))
        if (!_namedWhileReconnecting.contains(p->identity()))
            removeRemote(p);
    _namedWhileReconnecting.clear();
    _attempt = 0;
    setState(ConnectionState::Connected);
    emit reconnected();
}

LiveParticipant *LiveRoom::addRemote(const proto::OwnedParticipant &owned, bool announce)
{
    LiveFfiHandle handle = _sdk->client(nullptr)->own(owned.handle());
    if (auto *known = remoteParticipant(text(owned.info().identity())))
        removeRemote(known); // a stale session of an identity that has rejoined
    auto *participant = new LiveParticipant(false, this);
    participant->setInfo(infoFrom(owned.info()));
    // Someone added while reconnecting counts as named, so onReconnected keeps them.
    if (_state == ConnectionState::Reconnecting)
        _namedWhileReconnecting.insert(participant->identity());
    _remoteHandles.emplace(participant, std::move(handle));
    _remotes << participant;
    emit remoteParticipantsChanged();
    if (announce)
        emit participantConnected(participant);
    return participant;
}

void LiveRoom::addRemotePublication(LiveParticipant *participant, const proto::OwnedTrackPublication &owned,
                                    bool announce)
{
    LiveFfiHandle handle = _sdk->client(nullptr)->own(owned.handle());
    const auto &info = owned.info();
    // A publication already known by that sid is not added a second time.
    if (participant->publication(text(info.sid())))
        return;
    auto *publication = new LiveTrackPublication(text(info.sid()), text(info.name()),
                                                 info.kind() == proto::KIND_VIDEO ? Kind::Video : Kind::Audio,
                                                 sourceFrom(info.source()));
    publication->setMuted(info.muted());
    _remoteHandles.emplace(publication, std::move(handle));
    participant->addPublication(publication);
    if (announce)
        emit trackPublished(publication, participant);
}

void LiveRoom::onTrackSubscribed(const QString &identity, const proto::OwnedTrack &track)
{
    LiveFfiClient *client = _sdk->client(nullptr);
    LiveFfiHandle handle = client->own(track.handle());
    auto *participant = remoteParticipant(identity);
    auto *publication = participant ? participant->publication(text(track.info().sid())) : nullptr;
    if (!publication)
        return;
    // Any stream from an earlier subscription is removed first, so a publication has at most one
    // stream.
    dropStream(publication);
    QString error;
    bool open = false;
    bool playing = false;
    if (publication->kind() == Kind::Video) {
        auto *stream = new LiveSdkVideoStream(client, std::move(handle), publication, this);
        // Video streams are stored before open() and kept whether or not it succeeds; audio
        // streams are kept only when open() succeeds.
        _streams.insert(publication->sid(), stream);
        open = stream->open(&error);
    } else {
        // GStreamer's "fakesink" names the discarding output in the options.
        const QString device = _options.audioOutput.startsWith("fakesink"_L1) ? u"none"_s : QString();
        auto *stream = new LiveSdkAudioStream(client, std::move(handle), device, this);
        open = stream->open(&error);
        // An audio stream that could not open plays nothing, now or later.
        if (open)
            _streams.insert(publication->sid(), stream);
        else
            delete stream;
        playing = open;
    }
    if (!open)
        qCWarning(lcLiveSdk, "a remote track cannot be received: %s", qUtf8Printable(error));
    // hasTrack is set even when the stream could not open, so it reports the subscription rather
    // than working playback.
    publication->setHasTrack(true);
    emit trackSubscribed(publication, participant);
    if (playing)
        emit audioPlaybackStatusChanged(publication, true);
}

void LiveRoom::dropStream(LiveTrackPublication *publication)
{
    QObject *stream = _streams.take(publication->sid());
    // Only an audio stream counts as playback, so only its removal emits
    // audioPlaybackStatusChanged(false). When no stream has that sid, the stream is null and
    // nothing is emitted.
    const bool played = qobject_cast<LiveSdkAudioStream *>(stream) != nullptr;
    delete stream;
    if (played)
        emit audioPlaybackStatusChanged(publication, false);
}

void LiveRoom::onTrackUnsubscribed(const QString &identity, const QString &trackSid)
{
    auto *participant = remoteParticipant(identity);
    auto *publication = participant ? participant->publication(trackSid) : nullptr;
    if (!publication) {
        // Without a publication there is nothing to report, but any stream stored under that sid
        // is still deleted.
        delete _streams.take(trackSid);
        return;
    }
    dropStream(publication);
    // No trackUnsubscribed for a publication that never reported a track.
    if (!publication->hasTrack())
        return;
    publication->setHasTrack(false);
    emit trackUnsubscribed(publication, participant);
}

void LiveRoom::onTrackMuted(const QString &identity, const QString &trackSid, bool muted)
{
    auto *participant = remoteParticipant(identity);
    auto *publication = participant ? participant->publication(trackSid) : nullptr;
    // A repeat of the current mute state is dropped.
    if (!publication || publication->isMuted() == muted)
        return;
    publication->setMuted(muted);
    if (muted)
        emit trackMuted(publication, participant);
    else
        emit trackUnmuted(publication, participant);
}

void LiveRoom::onSpeakers(const QStringList &identities)
{
    // The SDK names the speakers loudest first without their levels: the
    // levels given here keep that order (1 for the loudest, down towards 0).
    const auto count = double(identities.size());
    QList<LiveParticipant *> everyone = _remotes;
    if (_local)
        everyone.prepend(_local);
    QList<LiveParticipant *> speakers;
    for (auto *p : everyone) {
        const auto rank = identities.indexOf(p->identity());
        // Example: three speakers get levels 3/3, 2/3 and 1/3 by rank, and everyone not named is
        // set to not speaking with level 0. An empty list divides by nothing, since no one then
        // has a rank.
        p->setSpeaking(rank >= 0, rank >= 0 ? (count - double(rank)) / count : 0.0);
        if (rank >= 0)
            speakers << p;
    }
    // Sorting by the level just set restores the SDK's loudest-first order, whatever order
    // _remotes is in.
    std::stable_sort(speakers.begin(), speakers.end(),
                     [](auto *a, auto *b) { return a->audioLevel() > b->audioLevel(); });
    emit activeSpeakersChanged(speakers);
}

void LiveRoom::dropRemotePublication(LiveParticipant *participant, LiveTrackPublication *publication)
{
    // The stream is closed and trackUnsubscribed sent before trackUnpublished, and all of these
    // before the publication leaves its participant.
    dropStream(publication);
    if (publication->hasTrack()) {
        publication->setHasTrack(false);
        emit trackUnsubscribed(publication, participant);
    }
    emit trackUnpublished(publication, participant);
    _remoteHandles.erase(publication);
    participant->removePublication(publication);
}

void LiveRoom::removeRemote(LiveParticipant *participant)
{
    // A participant not in the list is ignored, so a second removal emits nothing.
    if (!_remotes.removeOne(participant))
        return;
    for (auto *publication : participant->publications())
        dropRemotePublication(participant, publication);
    _remoteHandles.erase(participant);
    emit remoteParticipantsChanged();
    emit participantDisconnected(participant);
    // deleteLater lets slots connected to participantDisconnected still use the pointer.
    participant->deleteLater();
}

bool LiveRoom::setSourceEnabled(Source source, bool enabled)
{
    // Only a connected room with a local participant accepts changes; false means nothing was
    // done.
    if (_state != ConnectionState::Connected || !_local)
        return false;
    auto it = _localTracks.find(source);
    const bool known = it != _localTracks.end() && it->publication && it->publisher;
    if (!enabled) {
        // Disabling an unknown or already muted source succeeds without change. Otherwise capture
        // is paused and the track muted, but its publication stays, so switching it on again
        // resumes it rather than publishing anew.
        if (!known || it->publication->isMuted())
            return true;
        it->publisher->pause();
        it->publisher->setMuted(true);
        it->publication->setMuted(true);
        emit _local->enabledChanged();
        return true;
    }
    if (known)
        return it->publication->isMuted() ? resumeSource(*it) : true;

    QString error;
    auto *publisher = createPublisher(source, &error);
    // The publisher must open and start capturing before the track is offered to the SDK; any
    // failure deletes it and returns false.
    if (!publisher || !publisher->open(trackName(source, _options), &error) || !publisher->resume(&error)) {
        qCWarning(lcLiveSdk, "%s cannot be published: %s", qUtf8Printable(trackName(source, _options)),
                  qUtf8Printable(error));
        delete publisher;
        return false;
    }
    proto::FfiRequest request;
    auto *publish = request.mutable_publish_track();
    publish->set_local_participant_handle(_localHandle.id());
    publish->set_track_handle(publisher->track());
    auto *options = publish->mutable_options();
    options->set_source(sourceTo(source));
    if (source == Source::Microphone) {
        options->set_dtx(_options.audioDtx);
        options->set_red(_options.audioRed);
        options->mutable_audio_encoding()->set_max_bitrate(_options.audioBitrate);
    } else {
        // Only camera and screen share reach this branch, because createPublisher returns null for
        // other non-microphone sources.
        const bool screen = source == Source::ScreenShare;
        options->set_video_codec(proto::VP8);
        options->set_simulcast(_options.simulcast);
        options->mutable_video_encoding()->set_max_bitrate(screen ? _options.screenMaxBitrate
                                                                  : _options.cameraMaxBitrate);
        options->mutable_video_encoding()->set_max_framerate(screen ? _options.screenMaxFps : _options.cameraMaxFps);
    }
    const auto reply = _sdk->client(nullptr)->request(request);
    if (!reply.ok()) {
        qCWarning(lcLiveSdk, "%s", qUtf8Printable(reply.error));
        delete publisher;
        return false;
    }
    // The publication starts with an empty sid and no track. onPublished fills both in when the
    // SDK answers with this publishId.
    LocalTrack track;
    track.publisher = publisher;
    track.publishId = reply.response.publish_track().async_id();
    track.publication = new LiveTrackPublication(QString(), trackName(source, _options),
                                                 source == Source::Microphone ? Kind::Audio : Kind::Video, source);
    _local->addPublication(track.publication);
    _localTracks.insert(source, track);
    emit _local->enabledChanged();
    return true;
}

LiveSdkTrackPublisher *LiveRoom::createPublisher(Source source, QString *error)
{
    LiveFfiClient *client = _sdk->client(error);
    if (!client)
        return nullptr;
    // Each switch-on opens a new capture; the sources stay the ones set when
    // the track was first switched on.
    std::shared_ptr<LiveMediaSources> sources = _sources;
    switch (source) {
    case Source::Camera: {
        const QSize size = _options.cameraCaptureSize;
        const int fps = _options.cameraCaptureFps;
        return new LiveSdkVideoPublisher(
            client, size, [sources, size, fps] { return sources->createCamera(size, fps); }, this);
    }
    case Source::ScreenShare: {
        const QSize size = _options.screenCaptureSize;
        // Screen share captures at its maximum frame rate; there is no separate capture rate for
        // it.
        const int fps = _options.screenMaxFps;
        return new LiveSdkVideoPublisher(
            client, size, [sources, size, fps] { return sources->createScreen(size, fps); }, this);
    }
    case Source::Microphone:
        return new LiveSdkAudioPublisher(
            client, [sources] { return sources->createMicrophone(); }, this);
    default:
        *error = tr("This source cannot be published");
        return nullptr;
    }
}

bool LiveRoom::resumeSource(LocalTrack &track)
{
    QString error;
    // On failure the track stays known and muted, so a later enable tries again.
    if (!track.publisher->resume(&error)) {
        qCWarning(lcLiveSdk, "%s cannot be opened again: %s", qUtf8Printable(track.publication->name()),
                  qUtf8Printable(error));
        return false;
    }
    track.publisher->setMuted(false);
    track.publication->setMuted(false);
    emit _local->enabledChanged();
    return true;
}

void LiveRoom::onPublished(const proto::PublishTrackCallback &callback)
{
    for (auto it = _localTracks.begin(); it != _localTracks.end(); ++it) {
        // Callbacks for other publishes are skipped, and one that matches no track does nothing.
        if (it->publishId != callback.async_id())
            continue;
        it->publishId = 0;
        // A failed publish removes the local track. Its sid is still empty, so dropLocalTrack
        // emits no localTrackUnpublished.
        if (callback.has_error() || !callback.has_publication()) {
            qCWarning(lcLiveSdk, "%s was not published: %s", qUtf8Printable(it->publication->name()),
                      qUtf8Printable(LiveSdk::redacted(text(callback.error()))));
            dropLocalTrack(it.key());
            return;
        }
        it->publisher->setPublication(_sdk->client(nullptr)->own(callback.publication().handle()));
        it->publication->setSid(text(callback.publication().info().sid()));
        it->publication->setHasTrack(true);
        emit localTrackPublished(it->publication);
        return;
    }
}

void LiveRoom::dropLocalTrack(Source source)
{
    // take() of an absent source gives a track with null members; deleting null does nothing, and
    // enabledChanged is still emitted.
    const LocalTrack track = _localTracks.take(source);
    delete track.publisher;
    if (track.publication) {
        if (!track.publication->sid().isEmpty())
            emit localTrackUnpublished(track.publication);
        _local->removePublication(track.publication);
    }
    emit _local->enabledChanged();
}

void LiveRoom::endRoom(DisconnectReason reason)
{
    // Computed before teardown, because setState below makes the state Disconnected.
    const bool wasJoined = _state == ConnectionState::Connected || _state == ConnectionState::Reconnecting;
    for (auto *p : QList<LiveParticipant *>(_remotes))
        removeRemote(p);
    if (_local) {
        // Unlike dropLocalTrack, this removes publications without emitting localTrackUnpublished.
        for (const auto &track : std::as_const(_localTracks)) {
            delete track.publisher;
            if (track.publication)
                _local->removePublication(track.publication);
        }
        _localTracks.clear();
        emit _local->enabledChanged();
    }
    // Closed after the publishers are deleted and before the state change, so listeners of the
    // state change see the SDK room already closed.
    closeSdkRoom();
    setState(ConnectionState::Disconnected);
    if (wasJoined)
        emit disconnected(reason);
}

void LiveRoom::closeSdkRoom()
{
    // A join still pending is abandoned, and _connectId is cleared so that its callback is no
    // longer matched.
    if (_connectId != 0)
        _sdk->abandonJoin(_connectId);
    _connectId = 0;
    // Streams are deleted before the room handle is closed.
    qDeleteAll(_streams);
    _streams.clear();
    _localHandle.reset();
    if (_room.isValid())
        _sdk->closeRoom(std::move(_room));
    // Reset so that isValid() is false and onSdkEvent ignores later events of the old room.
    _room = LiveFfiHandle();
}

} // namespace exam
