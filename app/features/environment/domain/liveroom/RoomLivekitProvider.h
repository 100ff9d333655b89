#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Acquire.h"
#include "features/environment/domain/liveroom/ParticipantTile.h"
#include "features/environment/domain/liveroom/RoomLivekitState.h"
#include "features/environment/domain/liveroom/RoomType.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "liveroom/LiveRoom.h"

#include <QList>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

namespace exam {

class Clock;
class ScreenShareChannel;
class Timer;

// Holds one live room: joins it with the credentials the exam service hands
// out, carries out a proctor's media requests (camera, microphone, screen and
// their "off" forms) and keeps the room view's tiles in order.
//
// A camera switched on at a proctor's request goes off again after 300 s
// (each new camera request starts the period over), or at the first 10 s
// check that finds nobody else in the room. Before the room's camera goes
// on, the pre-exam camera holder lets go of the device; when it goes off,
// the holder opens it again. Everything that switches the camera (requests,
// the question page, the timers) runs one after another, never interleaved,
// so one switch never finds the device half handed over.
class RoomLivekitProvider : public exam::SessionLiveRoom
{
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(exam::LiveRoom *room READ room CONSTANT)
    // The room view's tiles (ParticipantTile), in participantTracks' order.
    Q_PROPERTY(exam::RecordListModel *tiles READ tiles CONSTANT)

public:
    static constexpr int cameraTimeoutMs = 300'000;
    static constexpr int subscriberCheckMs = 10'000;

    // `sources` replaces the machine's camera, microphone and screen (tests).
    RoomLivekitProvider(RoomType type, Acquire<SessionCamera> camera, Clock *clock,
                        std::shared_ptr<LiveMediaSources> sources = {}, QObject *parent = nullptr);
    ~RoomLivekitProvider() override;

    const RoomLivekitState &state() const { return _state; }
    RoomType roomType() const { return _type; }
    LiveRoom *room() const { return _room; }
    // The "screen_share" channel, told before each screen share starts.
    ScreenShareChannel *screenShareChannel() const { return _screenShare; }
    bool isLoading() const { return _state.loading; }
    RecordListModel *tiles() const { return _tiles; }

    bool isConnected() const override { return _state.connected; }
    // Joins with the token and URL; a join with the credentials in use (or
    // being joined) does nothing more, other credentials leave the room
    // first. `done` fails when nothing was joined.
    void connectRoom(const std::optional<QString> &token, const std::optional<QString> &url, SessionDone done) override;
    // Switches camera, microphone and screen off and leaves the room; requests
    // still waiting are dropped.
    void disconnectRoom(SessionDone done) override;
    // Publishes the camera for the exam's questions (no time limit).
    void enableCamera(SessionDone done) override;
    void handleMediaRequest(const RequestMediaModel &request) override;
    // Rebuilds the tiles from the room's participants.
    void sortParticipants();

    // The tiles of these participants in the room view's order: screen
    // shares (remote ones first), then the remote cameras with the speakers
    // first (louder first), then the latest to have spoken, then those with
    // video, then the earliest to join, then the local cameras. Participants
    // that tie keep the order given.
    static QList<ParticipantTrack> orderTracks(const QList<LiveParticipant *> &remotes, LiveParticipant *local);

    // Leaves the room.
    void onDispose() override;

private:
    // One switch of the room's media; calls `finished` once it is over.
    using Finished = std::function<void()>;
    using Step = std::function<void(const Finished &finished)>;

    void setUpListeners();
    void publish(RoomLivekitState next);
    void enqueue(Step step);
    void runNext();
    // The local participant while the room is joined.
    LiveLocalParticipant *localParticipant() const;
    LiveTrackPublication *publishedCamera() const;
    bool hasCameraSubscribers() const;
    void applyRequest(RequestMediaType type, const Finished &finished);
    void cameraOn(const SessionDone &done);
    void cameraOff(const SessionDone &done);
    void onCameraTimeout();
    void onSubscriberCheck();
    void startCameraTimers();
    void stopCameraTimers();
    void finishJoin(const Result<Unit> &result);

    RoomType _type;
    Acquire<SessionCamera> _camera;
    LiveRoom *_room;
    ScreenShareChannel *_screenShare;
    Timer *_cameraTimer;
    Timer *_subscriberCheck;
    RoomLivekitState _state;
    KeyedListModel<ParticipantTile, QString> *_tiles;
    std::deque<Step> _steps;
    bool _stepRunning = false;
    // The callers of the join under way, answered when the room reports its outcome.
    QList<SessionDone> _joinWaiters;
};

} // namespace exam
