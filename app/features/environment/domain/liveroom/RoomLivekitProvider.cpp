/*
 * Drives the examinee's private live room: it joins and leaves the room, publishes a state
 * snapshot whose participant tracks also feed a keyed tile model for QML, and switches the local
 * camera, microphone and screen share on a proctor's request. Media changes go through a queue of
 * steps that run one at a time, each ending with its finished callback. The camera is handed
 * between the session camera and the room: the session camera is released before the room
 * publishes one, and reopened when the room's goes off or fails. Two timers switch the camera off
 * after a set period or when nobody remote is left to watch it.
 */
#include "features/environment/domain/liveroom/RoomLivekitProvider.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"
#include "core/time/Clock.h"
#include "features/environment/domain/liveroom/ScreenShareChannel.h"

#include <QMetaEnum>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

using Source = LiveTrackPublication::Source;
using Kind = LiveTrackPublication::Kind;

// The room's options: modest camera quality and a few frames per second for
// a shared screen are enough for proctoring and spare the examinee's line.
LiveRoomOptions roomOptions()
{
    // Capture is 1280×720 at 15 fps but sent at most at 10 fps under a 240'000 bitrate cap; a
    // shared screen is sent at most at 5 fps under 960'000; simulcast is off, so each video track
    // goes out in one layer.
    LiveRoomOptions options;
    options.cameraCaptureSize = {1280, 720};
    options.cameraCaptureFps = 15;
    options.cameraMaxFps = 10;
    options.cameraMaxBitrate = 240'000;
    options.screenCaptureSize = {1920, 1080};
    options.screenMaxFps = 5;
    options.screenMaxBitrate = 960'000;
    options.audioTrackName = u"custom_audio_track_name"_s;
    options.audioDtx = true;
    options.audioBitrate = 48'000;
    options.audioRed = true;
    options.simulcast = false;
    options.highPassFilter = false;
    options.adaptiveStream = true;
    options.dynacast = true;
    return options;
}

// Only a video publication from the screen-share source counts; any other video publication
// becomes a camera tile.
bool isScreenShare(const LiveTrackPublication *publication)
{
    return publication->kind() == Kind::Video && publication->source() == Source::ScreenShare;
}

// An invalid time counts as 0: someone who never spoke ranks after anyone who did, and a missing
// join time ranks before any real one.
qint64 msOrZero(const QDateTime &time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

// The order of the remote camera tiles as a key compared field by field, so
// that the sort has a strict weak ordering: speakers first, the louder
// first; then the latest to have spoken; then those with video; then the
// earliest to join.
struct TileRank
{
    bool speaking;
    double level;
    qint64 lastSpokeMs;
    bool hasVideo;
    qint64 joinedMs;

    // The level is taken only while speaking, so a silent participant's last level never reorders
    // silent tiles.
    explicit TileRank(const LiveParticipant *p)
        : speaking(p->isSpeaking())
        , level(p->isSpeaking() ? p->audioLevel() : 0.0)
        , lastSpokeMs(msOrZero(p->lastSpokeAt()))
        , hasVideo(p->hasVideo())
        , joinedMs(msOrZero(p->joinedAt()))
    {
    }

    // Example: A speaking at level 0.3 and B speaking at 0.5 puts B first; two silent participants
    // who last spoke at 1000 and 2000 ms put the 2000 one first.
    bool before(const TileRank &other) const
    {
        if (speaking != other.speaking)
            return speaking;
        if (level != other.level)
            return level > other.level;
        if (lastSpokeMs != other.lastSpokeMs)
            return lastSpokeMs > other.lastSpokeMs;
        if (hasVideo != other.hasVideo)
            return hasVideo;
        return joinedMs < other.joinedMs;
    }
};

// Every user-facing message is looked up under the liveRoom. prefix, for instance
// liveRoom.notJoined.
QString text(const QString &key)
{
    return Translator::instance().t(u"liveRoom."_s + key);
}

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// Empty on success and the error text on failure, which is how settle in applyRequest tells the
// two apart.
QString errorText(const Result<Unit> &result)
{
    return result.isRight() ? QString() : result.left();
}

} // namespace

// The room and the screen-share channel are children of this object; both timers come from the
// clock so they run on its time, and only the subscriber check is set to repeat.
RoomLivekitProvider::RoomLivekitProvider(RoomType type, Acquire<SessionCamera> camera, Clock *clock,
                                         std::shared_ptr<LiveMediaSources> sources, QObject *parent)
    : SessionLiveRoom(parent)
    , _type(type)
    , _camera(std::move(camera))
    , _room(new LiveRoom(roomOptions(), this))
    , _screenShare(new ScreenShareChannel(this))
    , _cameraTimer(clock->createTimer(this))
    , _subscriberCheck(clock->createTimer(this))
    , _tiles(new KeyedListModel<ParticipantTile, QString>([](const ParticipantTile &t) { return t.key; }, this))
{
    if (sources)
        _room->setMediaSources(std::move(sources));
    // The state carries the room object itself, so readers of the state can reach it.
    _state.room = _room;
    _subscriberCheck->setRepeating(true);
    QObject::connect(_cameraTimer, &Timer::timeout, this, &RoomLivekitProvider::onCameraTimeout);
    QObject::connect(_subscriberCheck, &Timer::timeout, this, &RoomLivekitProvider::onSubscriberCheck);
    // Once per room: a handler registered per join would run once more for
    // every earlier join.
    setUpListeners();
}

RoomLivekitProvider::~RoomLivekitProvider() = default;

// The track comparison is made against the state before it is replaced; the tile model is rebuilt
// only when the tracks changed, so a loading or reconnecting flip leaves QML's rows alone.
void RoomLivekitProvider::publish(RoomLivekitState next)
{
    const bool tracksChanged = next.participantTracks != _state.participantTracks;
    replaceState(_state, std::move(next));
    if (tracksChanged) {
        QList<ParticipantTile> rows;
        for (const ParticipantTrack &track : _state.participantTracks)
            rows.append(ParticipantTile::of(track));
        _tiles->setItems(std::move(rows));
    }
}

// Null unless the room is Connected or Reconnecting, so every media step treats a joining or
// disconnected room as not joined.
LiveLocalParticipant *RoomLivekitProvider::localParticipant() const
{
    const auto state = _room->connectionState();
    if (state != LiveRoom::ConnectionState::Connected && state != LiveRoom::ConnectionState::Reconnecting)
        return nullptr;
    return _room->localParticipant();
}

// Loading is shown at once. A connected room with the same url and token answers success without
// rejoining; with other credentials it is left first. While a join with the same credentials is
// pending, the caller waits for that join's outcome. Otherwise any pending join fails with
// joinReplaced, the new credentials are stored and done joins the waiters.
void RoomLivekitProvider::connectRoom(const std::optional<QString> &token, const std::optional<QString> &url,
                                      SessionDone done)
{
    RoomLivekitState next = _state;
    next.loading = true;
    publish(std::move(next));

    if (_room->connectionState() == LiveRoom::ConnectionState::Connected) {
        if (_state.url == url && _state.token == token) {
            logger().debug(u"Already connected to the room"_s);
            next = _state;
            next.loading = false;
            publish(std::move(next));
            done(success(Unit{}));
            return;
        }
        // Leaving here also stops the camera timers, drops the queued media steps and switches
        // local media off before the new join starts.
        disconnectRoom([](const Result<Unit> &) {});
    } else if (!_joinWaiters.isEmpty() && _state.url == url && _state.token == token) {
        // The same join is under way: its outcome answers this call too.
        _joinWaiters.append(std::move(done));
        return;
    }
    // A join still under way with other credentials gives way to this one.
    finishJoin(failure<Unit>(text(u"joinReplaced"_s)));

    next = _state;
    next.url = url;
    next.token = token;
    next.loading = true;
    publish(std::move(next));

    _joinWaiters.append(std::move(done));
    // Only both missing is refused; a single missing value is passed on as an empty string.
    if (!url && !token) {
        logger().debug(u"ERROR: url null, token null"_s);
        finishJoin(failure<Unit>(text(u"noCredentials"_s)));
        return;
    }
    const QUrl roomUrl(url.value_or(QString()));
    _room->prepareConnection(roomUrl, token.value_or(QString()));
    // The outcome arrives through connected() or connectFailed().
    _room->connectToRoom(roomUrl, token.value_or(QString()));
}

// When nobody waits, an outcome changes nothing, not even the connected flag. The waiters are
// taken out before being called, so a waiter that starts a new join gets a fresh list. A failure
// leaves the connected flag as it was; the state is published before any waiter runs, so they see
// loading off.
void RoomLivekitProvider::finishJoin(const Result<Unit> &result)
{
    if (_joinWaiters.isEmpty())
        return;
    const QList<SessionDone> waiters = std::exchange(_joinWaiters, {});
    RoomLivekitState next = _state;
    if (result.isRight())
        next.connected = true;
    else
        logger().debug(u"Error connecting to room: "_s + result.left());
    next.loading = false;
    publish(std::move(next));
    if (result.isRight())
        sortParticipants();
    for (const SessionDone &done : waiters)
        done(result);
}

// Order matters: timers stop and queued steps are dropped so nothing turns media on again, local
// camera, microphone and screen share go off while the participant is still reachable, then the
// room is left, pending joins fail with leftBeforeJoined and the state turns not connected. done
// gets success in every case.
void RoomLivekitProvider::disconnectRoom(SessionDone done)
{
    stopCameraTimers();
    _steps.clear();
    if (auto *local = localParticipant()) {
        local->setCameraEnabled(false);
        local->setMicrophoneEnabled(false);
        local->setScreenShareEnabled(false);
    }
    _room->disconnectFromRoom();
    finishJoin(failure<Unit>(text(u"leftBeforeJoined"_s)));
    RoomLivekitState next = _state;
    next.connected = false;
    publish(std::move(next));
    sortParticipants();
    logger().debug(u"Room disconnected manually"_s);
    done(success(Unit{}));
}

// Queued behind any running media step; without a local participant it fails with notJoined and
// leaves the session camera alone. Unlike a proctor's CAMERA request it starts no auto-off timers.
void RoomLivekitProvider::enableCamera(SessionDone done)
{
    enqueue([this, done = std::move(done)](const Finished &finished) {
        if (!localParticipant()) {
            done(failure<Unit>(text(u"notJoined"_s)));
            finished();
            return;
        }
        cameraOn([this, done, finished](const Result<Unit> &result) {
            sortParticipants();
            done(result);
            finished();
        });
    });
}

void RoomLivekitProvider::handleMediaRequest(const RequestMediaModel &request)
{
    logger().debug(u"Handling media request: "_s + enumText(request.type));
    // Only the type is kept, so the request need not outlive this call.
    const RequestMediaType type = request.type;
    enqueue([this, type](const Finished &finished) { applyRequest(type, finished); });
}

// A step added while none runs starts at once, inside this call. Each step must call its finished
// callback on every path, or no later step runs.
void RoomLivekitProvider::enqueue(Step step)
{
    _steps.push_back(std::move(step));
    if (!_stepRunning)
        runNext();
}

// The step is moved off the queue before it runs, so a step that clears or adds steps does not
// touch itself. The QPointer turns a finished callback that arrives after this object is gone into
// a no-op.
void RoomLivekitProvider::runNext()
{
    if (_steps.empty()) {
        _stepRunning = false;
        return;
    }
    _stepRunning = true;
    Step step = std::move(_steps.front());
    _steps.pop_front();
    QPointer<RoomLivekitProvider> self(this);
    step([self] {
        if (self)
            self->runNext();
    });
}

void RoomLivekitProvider::applyRequest(RequestMediaType type, const Finished &finished)
{
    LiveLocalParticipant *local = localParticipant();
    // Without a local participant the request is dropped and only logged.
    if (!local) {
        logger().debug(u"No local participant found"_s);
        finished();
        return;
    }
    // Every branch ends in settle, which logs success or the error, re-sorts the tiles and
    // releases the queue.
    auto settle = [this, finished](const QString &error, const QString &line) {
        if (error.isEmpty())
            logger().debug(line);
        else
            logger().debug(u"Error handling media request: "_s + error);
        sortParticipants();
        finished();
    };
    switch (type) {
    case RequestMediaType::CAMERA:
        cameraOn([this, settle](const Result<Unit> &result) {
            // A successful camera request restarts both timers, so each new request gives the
            // camera a full period again.
            if (result.isRight())
                startCameraTimers();
            settle(errorText(result), u"Camera enabled"_s);
        });
        return;
    case RequestMediaType::CAMERA_OFF:
        cameraOff([this, settle](const Result<Unit> &result) {
            if (result.isRight())
                stopCameraTimers();
            settle(errorText(result), u"Camera disabled"_s);
        });
        return;
    case RequestMediaType::MIC:
        // The microphone and screen share fail with a translated text when the local participant
        // refuses to switch them on; switching either off reports no error.
        settle(local->setMicrophoneEnabled(true) ? QString() : text(u"microphoneNotOpened"_s), u"Microphone enabled"_s);
        return;
    case RequestMediaType::MIC_OFF:
        local->setMicrophoneEnabled(false);
        settle({}, u"Microphone disabled"_s);
        return;
    case RequestMediaType::SCREEN:
        // The screen-share channel is started before the room asks for the screen.
        _screenShare->startService();
        settle(local->setScreenShareEnabled(true) ? QString() : text(u"screenNotCaptured"_s),
               u"Screen share enabled"_s);
        return;
    case RequestMediaType::SCREEN_OFF:
        local->setScreenShareEnabled(false);
        settle({}, u"Screen share disabled"_s);
        return;
    }
    // Reached only by a type outside the listed cases; the queue still moves on.
    finished();
}

// The session camera, if any, is disposed first so the device is free for the room. If the room
// then cannot publish, the session camera is reopened and the call fails with cameraNotPublished,
// or notJoined when the room was left meanwhile, whatever the reopening returns. If this object is
// gone when the release answers, done is not called.
void RoomLivekitProvider::cameraOn(const SessionDone &done)
{
    std::shared_ptr<SessionCamera> camera = _camera ? _camera() : nullptr;
    auto afterRelease = [self = QPointer(this), camera, done](const Result<Unit> &released) {
        if (!self)
            return;
        if (released.isLeft()) {
            done(released);
            return;
        }
        LiveLocalParticipant *local = self->localParticipant();
        if (local && local->setCameraEnabled(true)) {
            done(success(Unit{}));
            return;
        }
        // Nothing was published: the pre-exam pages get their camera back.
        const QString error = local ? text(u"cameraNotPublished"_s) : text(u"notJoined"_s);
        if (!camera) {
            done(failure<Unit>(error));
            return;
        }
        camera->initializeCamera([done, error](const Result<Unit> &) { done(failure<Unit>(error)); });
    };
    if (camera)
        camera->disposeCamera(afterRelease);
    else
        afterRelease(success(Unit{}));
}

// The room's camera goes off first, then the session camera is reopened; the result is the
// reopening's, or success when there is no session camera, and done is dropped if this object is
// gone by then.
void RoomLivekitProvider::cameraOff(const SessionDone &done)
{
    if (auto *local = localParticipant())
        local->setCameraEnabled(false);
    std::shared_ptr<SessionCamera> camera = _camera ? _camera() : nullptr;
    if (!camera) {
        done(success(Unit{}));
        return;
    }
    camera->initializeCamera([self = QPointer(this), camera, done](const Result<Unit> &opened) {
        if (self)
            done(opened);
    });
}

void RoomLivekitProvider::startCameraTimers()
{
    _cameraTimer->start(cameraTimeoutMs);
    _subscriberCheck->start(subscriberCheckMs);
}

void RoomLivekitProvider::stopCameraTimers()
{
    _cameraTimer->stop();
    _subscriberCheck->stop();
}

void RoomLivekitProvider::onCameraTimeout()
{
    logger().debug(u"Camera timeout reached (5 minutes), disabling camera"_s);
    // The switch-off is queued like any media step and checked again when its turn comes; on
    // success only the subscriber check still needs stopping, since this timer has run out.
    enqueue([this](const Finished &finished) {
        // A camera request that came in meanwhile started the period over.
        if (_cameraTimer->isActive() || !localParticipant()) {
            finished();
            return;
        }
        cameraOff([this, finished](const Result<Unit> &result) {
            if (result.isRight()) {
                logger().debug(u"Camera automatically disabled after 5 minutes"_s);
                _subscriberCheck->stop();
                sortParticipants();
            } else {
                logger().debug(u"Error auto-disabling camera: "_s + result.left());
            }
            finished();
        });
    });
}

// Null when not joined or when no camera track is out.
LiveTrackPublication *RoomLivekitProvider::publishedCamera() const
{
    LiveLocalParticipant *local = localParticipant();
    if (!local)
        return nullptr;
    for (LiveTrackPublication *publication : local->videoPublications())
        if (!isScreenShare(publication) && publication->hasTrack())
            return publication;
    return nullptr;
}

// Any remote participant in the room counts as a watcher; actual subscriptions to the track are
// not checked.
bool RoomLivekitProvider::hasCameraSubscribers() const
{
    return publishedCamera() && !_room->remoteParticipants().isEmpty();
}

// The check stops itself once the room is left. With a camera out and nobody remote, a switch-off
// is queued; on success it stops both timers.
void RoomLivekitProvider::onSubscriberCheck()
{
    if (!localParticipant()) {
        _subscriberCheck->stop();
        return;
    }
    if (!publishedCamera() || hasCameraSubscribers())
        return;
    logger().debug(u"No subscribers for camera feed, disabling camera"_s);
    enqueue([this](const Finished &finished) {
        // Switched off, or watched again, while this waited its turn.
        if (!_subscriberCheck->isActive() || !publishedCamera() || hasCameraSubscribers()) {
            finished();
            return;
        }
        cameraOff([this, finished](const Result<Unit> &result) {
            if (result.isRight()) {
                logger().debug(u"Camera disabled due to no subscribers"_s);
                stopCameraTimers();
                sortParticipants();
            } else {
                logger().debug(u"Error disabling camera due to no subscribers: "_s + result.left());
            }
            finished();
        });
    });
}

// One tile per video publication: all screen shares first (remote in room order, then the local
// one), then remote cameras ranked by TileRank, then the local camera. stable_sort keeps room
// order among equal ranks. Example: remote A with camera and screen, remote B speaking with a
// camera, and a local camera give A/screen, B/camera, A/camera, local/camera. A participant with
// no video publication gets no tile.
QList<ParticipantTrack> RoomLivekitProvider::orderTracks(const QList<LiveParticipant *> &remotes,
                                                         LiveParticipant *local)
{
    QList<ParticipantTrack> screens;
    QList<ParticipantTrack> media;
    for (LiveParticipant *participant : remotes) {
        for (LiveTrackPublication *publication : participant->videoPublications()) {
            if (isScreenShare(publication))
                screens.append({participant, ParticipantTrackType::kScreenShare});
            else
                media.append({participant, ParticipantTrackType::kUserMedia});
        }
    }
    std::stable_sort(media.begin(), media.end(), [](const ParticipantTrack &a, const ParticipantTrack &b) {
        return TileRank(a.participant).before(TileRank(b.participant));
    });
    if (local) {
        for (LiveTrackPublication *publication : local->videoPublications()) {
            if (isScreenShare(publication))
                screens.append({local, ParticipantTrackType::kScreenShare});
            else
                media.append({local, ParticipantTrackType::kUserMedia});
        }
    }
    return screens + media;
}

// Reads the room's current participants each time, so it is called after every event that can
// change the tiles or their rank.
void RoomLivekitProvider::sortParticipants()
{
    RoomLivekitState next = _state;
    next.participantTracks = orderTracks(_room->remoteParticipants(), localParticipant());
    publish(std::move(next));
}

void RoomLivekitProvider::setUpListeners()
{
    LiveRoom *room = _room;
    // A join's outcome reaches its waiters only through these two signals.
    QObject::connect(room, &LiveRoom::connected, this, [this] { finishJoin(success(Unit{})); });
    QObject::connect(room, &LiveRoom::connectFailed, this,
                     [this](const QString &error) { finishJoin(failure<Unit>(error)); });
    // A disconnect started by the room itself stops the camera timers too, but leaves queued steps
    // in place.
    QObject::connect(room, &LiveRoom::disconnected, this, [this](LiveRoom::DisconnectReason reason) {
        logger().debug(
            u"Room disconnected: reason => "_s
            + QString::fromLatin1(QMetaEnum::fromType<LiveRoom::DisconnectReason>().valueToKey(int(reason))));
        stopCameraTimers();
        RoomLivekitState next = _state;
        next.connected = false;
        publish(std::move(next));
        sortParticipants();
    });

    auto participantEvent = [this](const QString &type, const LiveParticipant *participant) {
        sortParticipants();
        logger().debug(u"Participant event: "_s + type + u", participant => "_s
                       + (participant ? participant->identity() : QString()));
    };
    QObject::connect(room, &LiveRoom::participantConnected, this,
                     [participantEvent](LiveParticipant *p) { participantEvent(u"connected"_s, p); });
    QObject::connect(room, &LiveRoom::participantDisconnected, this,
                     [participantEvent](LiveParticipant *p) { participantEvent(u"disconnected"_s, p); });
    QObject::connect(
        room, &LiveRoom::trackPublished, this,
        [participantEvent](LiveTrackPublication *, LiveParticipant *p) { participantEvent(u"track published"_s, p); });
    QObject::connect(room, &LiveRoom::trackUnpublished, this,
                     [participantEvent](LiveTrackPublication *, LiveParticipant *p) {
                         participantEvent(u"track unpublished"_s, p);
                     });
    QObject::connect(room, &LiveRoom::trackMuted, this, [participantEvent](LiveTrackPublication *, LiveParticipant *p) {
        participantEvent(u"track muted"_s, p);
    });
    QObject::connect(
        room, &LiveRoom::trackUnmuted, this,
        [participantEvent](LiveTrackPublication *, LiveParticipant *p) { participantEvent(u"track unmuted"_s, p); });
    QObject::connect(
        room, &LiveRoom::activeSpeakersChanged, this,
        [participantEvent](const QList<LiveParticipant *> &) { participantEvent(u"speaking changed"_s, nullptr); });
    QObject::connect(room, &LiveRoom::trackSubscribed, this, [this](LiveTrackPublication *publication) {
        sortParticipants();
        logger().debug(u"Track subscribed: "_s + publication->sid());
    });
    QObject::connect(room, &LiveRoom::trackUnsubscribed, this, [this](LiveTrackPublication *publication) {
        sortParticipants();
        logger().debug(u"Track unsubscribed: "_s + publication->sid());
    });
    QObject::connect(room, &LiveRoom::localTrackPublished, this, &RoomLivekitProvider::sortParticipants);
    QObject::connect(room, &LiveRoom::localTrackUnpublished, this, &RoomLivekitProvider::sortParticipants);
    QObject::connect(room, &LiveRoom::connectionStateChanged, this, [this](LiveRoom::ConnectionState state) {
        const bool reconnecting = state == LiveRoom::ConnectionState::Reconnecting;
        // The state is published only when the reconnecting flag actually flips, not on every
        // state change.
        if (reconnecting == _state.reconnecting)
            return;
        RoomLivekitState next = _state;
        next.reconnecting = reconnecting;
        publish(std::move(next));
    });
    // A room that joined afresh may have found fewer participants.
    QObject::connect(room, &LiveRoom::reconnected, this, &RoomLivekitProvider::sortParticipants);
    QObject::connect(room, &LiveRoom::reconnecting, this, [](int attempt, int maxAttempts, int delayMs) {
        logger().debug(u"Attempting to reconnect %1/%2, (%3ms delay until next attempt)"_s.arg(attempt)
                           .arg(maxAttempts)
                           .arg(delayMs));
    });
    QObject::connect(room, &LiveRoom::participantNameChanged, this, [](LiveParticipant *p) {
        logger().debug(u"Participant name updated: "_s + p->identity() + u", name => "_s + p->name());
    });
    QObject::connect(room, &LiveRoom::participantMetadataChanged, this, [](LiveParticipant *p) {
        logger().debug(u"Participant metadata updated: "_s + p->identity() + u", metadata => "_s + p->metadata());
    });
    QObject::connect(room, &LiveRoom::recordingStatusChanged, this, [](bool recording) {
        logger().debug(
            u"Room recording status changed: %1, reason => RoomRecordingStatusChanged(activeRecording: %1)"_s.arg(
                boolText(recording)));
    });
    QObject::connect(room, &LiveRoom::localTrackSubscribed, this,
                     [](const QString &trackSid) { logger().debug(u"Local track subscribed: "_s + trackSid); });
    QObject::connect(room, &LiveRoom::encryptionStateChanged, this,
                     [](const QString &participantIdentity, LiveRoom::EncryptionState state) {
                         logger().debug(u"Track E2EE state changed: "_s + participantIdentity + u", state => "_s
                                        + QString::fromLatin1(
                                            QMetaEnum::fromType<LiveRoom::EncryptionState>().valueToKey(int(state))));
                     });
    QObject::connect(room, &LiveRoom::roomMetadataChanged, this,
                     [](const QString &metadata) { logger().debug(u"Room metadata changed: "_s + metadata); });
    QObject::connect(room, &LiveRoom::dataReceived, this, [](const QByteArray &data) {
        // The payload is decoded as UTF-8 without state; bytes that are not valid UTF-8 are logged
        // by their count only.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(data);
        if (utf8.hasError())
            logger().debug(u"Failed to decode: %1 bytes that are not UTF-8"_s.arg(data.size()));
        else
            logger().debug(u"Data received: "_s + text);
    });
    QObject::connect(room, &LiveRoom::audioPlaybackStatusChanged, this,
                     [](LiveTrackPublication *publication, bool playing) {
                         logger().debug(u"Audio playback status changed: %1, trackSid => %2"_s.arg(boolText(playing),
                                                                                                   publication->sid()));
                     });
}

// Stops the timers and drops queued steps even when the room is already disconnected; only a room
// not yet Disconnected is left through disconnectRoom.
void RoomLivekitProvider::onDispose()
{
    stopCameraTimers();
    _steps.clear();
    if (_room->connectionState() != LiveRoom::ConnectionState::Disconnected)
        disconnectRoom([](const Result<Unit> &) {});
}

} // namespace exam
