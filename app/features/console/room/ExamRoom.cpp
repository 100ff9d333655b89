/*
 * Drives the proctor's live view of one examinee. The constructor subscribes to the private room,
 * the environment service, the user provider and the exam provider. Room state changes run
 * refreshTrack, which picks the first user-media participant's unmuted camera publication and
 * points it at the view's sink. User changes run onUsersChanged, which leaves a room that belongs
 * to an examinee who is no longer selected. Joining asks the environment service for tokens and
 * then asks the room to connect; leaving goes through the room, and media toggles go through the
 * service's requestMedia. Every asynchronous answer checks gone() first, because the view may be
 * destroyed or closing before that answer arrives.
 */
#include "features/console/room/ExamRoom.h"

#include "core/localization/Translator.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/liveroom/RoomLivekitProvider.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "shared/widgets/BlurHash.h"

#include <QDebug>
#include <QVideoFrame>

#include <liveroom/LiveParticipant.h>
#include <liveroom/LiveTrackPublication.h>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Yields null when the subscription is empty or holds a SessionLiveRoom that is not a
// RoomLivekitProvider; every caller in this file checks for that null.
RoomLivekitProvider *roomOf(const ProviderSubscription &room)
{
    return qobject_cast<RoomLivekitProvider *>(room.get<SessionLiveRoom>());
}

} // namespace

ExamRoom::ExamRoom(QObject *parent)
    : QObject(parent)
{
    // Without a current container the view subscribes to nothing: every getter then reports false
    // or empty, and each action either does nothing or reports a failure.
    ProviderContainer *container = ProviderContainer::current();
    if (!container)
        return;
    _room = container->watch(roomLivekitProviderFor(RoomType::Private));
    _environment = container->watch(environmentServiceProvider);
    _users = container->watch(userProviderProvider);
    _exams = container->watch(examProviderProvider);
    // Connecting, reconnecting and participants coming or going all arrive as room state changes,
    // so each one re-picks the camera to show.
    if (RoomLivekitProvider *room = roomOf(_room))
        QObject::connect(room, &Notifier::stateChanged, this, [this] { refreshTrack(); });
    if (auto *users = _users.get<UserProvider>())
        QObject::connect(users, &Notifier::stateChanged, this, [this] { onUsersChanged(); });
    // Taken before any users change arrives, so the first change is compared with the selection
    // present at construction rather than with no selection.
    _userId = selectedUserId();
    // Shows a camera at once if the shared room is already connected when the view is created.
    refreshTrack();
}

ExamRoom::~ExamRoom()
{
    // Letting go of the room leaves it when this view held it last, and
    // leaving at once publishes the room's new state and fails a join still
    // under way. Released with the members, after this body, the
    // subscriptions would bring those notifications to members already
    // destroyed (a destroyed QPointer that is assigned lets go of its
    // publication's tracking data a second time, which the publication still
    // uses as it is deleted). So the view lets go here, while it is whole,
    // and hears none of it: it marks itself closing for the answers to its
    // calls, and cuts its connections to the room, the selection and the
    // track it shows before anything is released.
    _closing = true;
    if (RoomLivekitProvider *room = roomOf(_room))
        room->disconnect(this);
    if (auto *users = _users.get<UserProvider>())
        users->disconnect(this);
    if (_shown) {
        _shown->disconnect(this);
        _shown->setVideoSink(nullptr);
    }
    // Released in the reverse order of the watch calls, so the room goes last, after every
    // connection that could carry its leave notifications has been cut above.
    _exams.release();
    _users.release();
    _environment.release();
    _room.release();
}

// A null QPointer means the view is deleted; _closing covers the destructor's body, while the
// QPointer still points at the object.
bool ExamRoom::gone(const QPointer<ExamRoom> &view)
{
    return !view || view->_closing;
}

bool ExamRoom::connected() const
{
    const RoomLivekitProvider *room = roomOf(_room);
    return room && room->state().connected;
}

bool ExamRoom::loading() const
{
    const RoomLivekitProvider *room = roomOf(_room);
    return room && room->state().loading;
}

// True only while also connected, so a room that reports reconnecting without being connected does
// not count as reconnecting here.
bool ExamRoom::reconnecting() const
{
    const RoomLivekitProvider *room = roomOf(_room);
    return room && room->state().connected && room->state().reconnecting;
}

// Null when there is no user provider, no selected user, or a selected user without an id.
std::optional<qint64> ExamRoom::selectedUserId() const
{
    const UserProvider *users = _users.get<UserProvider>();
    return users && users->state().user ? users->state().user->id : std::nullopt;
}

// Only the first face embedding's image is used; an empty list, a missing image or an image
// without an id all give an empty string.
QString ExamRoom::avatarId() const
{
    const UserProvider *users = _users.get<UserProvider>();
    if (!users || !users->state().userFaceEmbedding || users->state().userFaceEmbedding->isEmpty())
        return {};
    const std::optional<AttachmentModel> &image = users->state().userFaceEmbedding->first().image;
    return image && image->id ? QString::number(*image->id) : QString();
}

// Uses the first face image's blurhash when it is present and non-empty, and otherwise a fixed
// built-in hash, so the placeholder always has a hash to draw.
QString ExamRoom::placeholderHash() const
{
    const UserProvider *users = _users.get<UserProvider>();
    if (users && users->state().userFaceEmbedding && !users->state().userFaceEmbedding->isEmpty()) {
        const std::optional<AttachmentModel> &image = users->state().userFaceEmbedding->first().image;
        if (image && image->blurhash && !image->blurhash->isEmpty())
            return *image->blurhash;
    }
    return u"LEHV6nWB2yk8pyo0adR*.7kCMdnj"_s;
}

// Any object that is not a QVideoSink becomes null, so assigning one clears the sink. Setting the
// current sink again emits nothing. A new sink is handed straight to the shown publication, so the
// camera moves to it without a track refresh.
void ExamRoom::setVideoSink(QObject *object)
{
    auto *sink = qobject_cast<QVideoSink *>(object);
    if (sink == _sink)
        return;
    _sink = sink;
    if (_shown)
        _shown->setVideoSink(sink);
    emit changed();
}

// The key is prefixed before translation: for example, error_connection_failed is looked up as
// console.room.error_connection_failed.
void ExamRoom::fail(const QString &key)
{
    emit failed(Translator::instance().t(u"console.room."_s + key));
}

void ExamRoom::onUsersChanged()
{
    if (_closing)
        return;
    const std::optional<qint64> id = selectedUserId();
    // Only a real change of the selected id can leave the room. The changed signal still goes out
    // for any users change, so the avatar and placeholder follow face-picture updates for the same
    // examinee.
    if (id != _userId) {
        _userId = id;
        // The room shown is always the selected examinee's.
        if (connected() && _roomUserId != id)
            disconnectRoom();
    }
    emit changed();
}

void ExamRoom::refreshTrack()
{
    if (_closing)
        return;
    LiveTrackPublication *camera = nullptr;
    const RoomLivekitProvider *room = roomOf(_room);
    // No camera is picked while the room reconnects, so the proctor never sees a stalled track.
    if (room && room->state().connected && !room->state().reconnecting) {
        // Only the first user-media track that has a participant is examined: the outer loop
        // breaks after it, whether or not a camera was found there.
        for (const ParticipantTrack &track : room->state().participantTracks) {
            if (track.type != ParticipantTrackType::kUserMedia || !track.participant)
                continue;
            // Within that participant, the first video publication whose source is the camera is
            // chosen.
            for (LiveTrackPublication *publication : track.participant->publications()) {
                if (publication->kind() == LiveTrackPublication::Kind::Video
                    && publication->source() == LiveTrackPublication::Source::Camera) {
                    camera = publication;
                    break;
                }
            }
            break;
        }
    }
    // A muted camera counts as none, so hasVideo goes false; the mutedChanged connection made
    // below runs this again when the camera is unmuted.
    if (camera && camera->isMuted())
        camera = nullptr;
    // On a switch, the old publication is detached and the sink is blanked, so the old camera's
    // last frame does not linger before the new camera's first frame.
    if (camera != _shown) {
        if (_shown) {
            _shown->setVideoSink(nullptr);
            if (_sink)
                _sink->setVideoFrame(QVideoFrame());
        }
        _shown = camera;
        if (_shown) {
            _shown->setVideoSink(_sink);
            // UniqueConnection keeps a single connection per publication, however often that
            // publication becomes the shown one again.
            connect(_shown, &LiveTrackPublication::mutedChanged, this, &ExamRoom::refreshTrack, Qt::UniqueConnection);
        }
    }
    // Without a camera the sink holds no frame: the last one of a camera
    // that went would be shown again before the next camera's first frame.
    if (!_shown && _sink && _sink->videoFrame().isValid())
        _sink->setVideoFrame(QVideoFrame());
    // Emitted on every refresh, including ones that changed nothing.
    emit changed();
}

void ExamRoom::toggleCall()
{
    // Ignored while the room is loading, so a second press cannot start a second join or leave on
    // top of the first.
    if (loading())
        return;
    if (connected())
        disconnectRoom();
    else
        connectRoom();
}

void ExamRoom::connectRoom()
{
    const std::optional<qint64> userId = selectedUserId();
    auto *environment = _environment.get<EnvironmentService>();
    // Joining needs both a selected examinee and the environment service; if either is missing,
    // the failure is reported under the not-selected key.
    if (!userId || !environment) {
        fail(u"error_user_not_selected"_s);
        return;
    }
    QPointer<ExamRoom> self(this);
    // userId is captured so the join's answer records the examinee the tokens were asked for, even
    // if the selection has changed by then.
    environment->getRoomLiveKitTokens(*userId, [self, userId](const Result<StreamTokenExamResponse> &result) {
        if (gone(self))
            return;
        // A failed token request becomes empty credentials, so it takes the same
        // invalid-credentials path as an answer that lacks a url or a token.
        const StreamTokenExamResponse credentials = result.isRight() ? result.right() : StreamTokenExamResponse{};
        const QString roomName = credentials.roomName.value_or(u"null"_s);
        qInfo().noquote() << "Connecting to room with privateRoom: " + roomName + " and publicRoom: " + roomName;
        if (!credentials.url || !credentials.token) {
            qWarning() << "Private room URL or token is null";
            self->fail(u"error_invalid_room_credentials"_s);
            return;
        }
        RoomLivekitProvider *room = roomOf(self->_room);
        if (!room) {
            self->fail(u"error_connection_failed"_s);
            return;
        }
        room->connectRoom(credentials.token, credentials.url, [self, userId](const Result<Unit> &joined) {
            if (gone(self))
                return;
            if (joined.isLeft()) {
                qWarning().noquote() << "Error connecting to room: " + joined.left();
                self->fail(u"error_connection_failed"_s);
                return;
            }
            // A successful join sets all three media flags to off; a successful leave, below, sets
            // camera and microphone to on and screen share to off.
            self->_roomUserId = userId;
            self->_cameraOn = false;
            self->_microphoneOn = false;
            self->_screenShareOn = false;
            self->refreshTrack();
            // The selection moved on while the join ran.
            if (self->selectedUserId() != userId)
                self->disconnectRoom();
        });
    });
}

void ExamRoom::disconnectRoom()
{
    RoomLivekitProvider *room = roomOf(_room);
    // Without a room there is nothing to leave, and no failure is reported.
    if (!room)
        return;
    QPointer<ExamRoom> self(this);
    room->disconnectRoom([self](const Result<Unit> &left) {
        if (gone(self))
            return;
        if (left.isLeft()) {
            qWarning().noquote() << "Error disconnecting from room: " + left.left();
            self->fail(u"error_disconnection_failed"_s);
            return;
        }
        // The room is forgotten only once leaving succeeds; a failed leave keeps _roomUserId, so
        // the media requests still address that examinee.
        self->_roomUserId.reset();
        self->_cameraOn = true;
        self->_microphoneOn = true;
        self->_screenShareOn = false;
        self->refreshTrack();
    });
}

void ExamRoom::toggleCamera()
{
    toggle(Media::Camera);
}

void ExamRoom::toggleMicrophone()
{
    toggle(Media::Microphone);
}

void ExamRoom::toggleScreenShare()
{
    toggle(Media::ScreenShare);
}

void ExamRoom::toggle(Media media)
{
    // The examinee whose room is shown; without a joined room, the selected one.
    const std::optional<qint64> userId = _roomUserId ? _roomUserId : selectedUserId();
    if (!userId)
        return;
    const ExamProvider *exams = _exams.get<ExamProvider>();
    // The selected exam's id; media requests need it alongside the examinee's id.
    const std::optional<qint64> examId = exams && exams->state().selectedExam ? exams->state().selectedExam->id
                                                                              : std::nullopt;
    auto *environment = _environment.get<EnvironmentService>();
    if (!examId || !environment) {
        fail(u"error_user_not_selected"_s);
        return;
    }
    // The pointer to member picks which of the three flags the request reads and the answer flips;
    // camera is the default and covers Media::Camera.
    bool ExamRoom::*flag = &ExamRoom::_cameraOn;
    RequestMediaType on = RequestMediaType::CAMERA;
    RequestMediaType off = RequestMediaType::CAMERA_OFF;
    QString what = u"camera"_s;
    QString key = u"error_camera_toggle"_s;
    if (media == Media::Microphone) {
        flag = &ExamRoom::_microphoneOn;
        on = RequestMediaType::MIC;
        off = RequestMediaType::MIC_OFF;
        what = u"microphone"_s;
        key = u"error_microphone_toggle"_s;
    } else if (media == Media::ScreenShare) {
        flag = &ExamRoom::_screenShareOn;
        on = RequestMediaType::SCREEN;
        off = RequestMediaType::SCREEN_OFF;
        what = u"screen share"_s;
        key = u"error_screen_share_toggle"_s;
    }
    QPointer<ExamRoom> self(this);
    // The request follows the flag's current value: with _cameraOn true it sends CAMERA_OFF, and
    // with it false it sends CAMERA.
    environment->requestMedia(*examId, *userId, this->*flag ? off : on,
                              [self, flag, what, key](const Result<Unit> &result) {
                                  if (gone(self))
                                      return;
                                  if (result.isLeft()) {
                                      qWarning().noquote() << u"Error toggling %1: "_s.arg(what) + result.left();
                                      self->fail(key);
                                      return;
                                  }
                                  // The flag flips only on success and only when the answer
                                  // arrives, so a second press before then sends the same request
                                  // again.
                                  self->*flag = !(self->*flag);
                                  emit self->changed();
                              });
}

} // namespace exam
