#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>
#include <QPointer>
#include <QVideoSink>

#include <liveroom/LiveTrackPublication.h>

#include <optional>

namespace exam {

// The proctor's view of the selected examinee's private live room: joining
// and leaving it, asking the examinee's client to switch its camera,
// microphone or screen share, and the camera track to show. The view
// follows the selection: choosing another examinee leaves the room, and the
// media requests always address the examinee whose room is joined.
class ExamRoom : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The joined room lost its server and is trying to get back; meanwhile
    // no camera is shown, as none would be live.
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed)
    // A live camera is shown: the examinee's, while they are in the joined
    // room and it is connected.
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed)
    // What the proctor last asked the examinee's client for.
    Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY changed)
    Q_PROPERTY(bool microphoneOn READ microphoneOn NOTIFY changed)
    Q_PROPERTY(bool screenShareOn READ screenShareOn NOTIFY changed)
    // The selected examinee's first face picture, for the avatar and the
    // placeholder.
    Q_PROPERTY(QString avatarId READ avatarId NOTIFY changed)
    Q_PROPERTY(QString placeholderHash READ placeholderHash NOTIFY changed)
    // The view's video sink (a QVideoSink) that the shown camera renders into.
    Q_PROPERTY(QObject *videoSink READ videoSink WRITE setVideoSink NOTIFY changed)
public:
    explicit ExamRoom(QObject *parent = nullptr);
    ~ExamRoom() override;

    bool connected() const;
    bool loading() const;
    bool reconnecting() const;
    bool hasVideo() const { return _shown != nullptr; }
    bool cameraOn() const { return _cameraOn; }
    bool microphoneOn() const { return _microphoneOn; }
    bool screenShareOn() const { return _screenShareOn; }
    QString avatarId() const;
    QString placeholderHash() const;
    QObject *videoSink() const { return _sink; }
    void setVideoSink(QObject *sink);

    // The call button: leaves a joined room, else joins the selected
    // examinee's.
    Q_INVOKABLE void toggleCall();
    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void toggleMicrophone();
    Q_INVOKABLE void toggleScreenShare();

signals:
    void changed();
    // A failure to show, as a translated text.
    void failed(const QString &text);

private:
    enum class Media { Camera, Microphone, ScreenShare };
    void connectRoom();
    void disconnectRoom();
    void toggle(Media media);
    void onUsersChanged();
    void refreshTrack();
    void fail(const QString &key);
    std::optional<qint64> selectedUserId() const;
    // Whether an answer to a call this view made is for nobody: the view
    // has been destroyed or is being destroyed.
    static bool gone(const QPointer<ExamRoom> &view);

    ProviderSubscription _room;
    ProviderSubscription _environment;
    ProviderSubscription _users;
    ProviderSubscription _exams;
    std::optional<qint64> _userId;
    // The examinee whose room is joined.
    std::optional<qint64> _roomUserId;
    bool _cameraOn = true;
    bool _microphoneOn = true;
    bool _screenShareOn = false;
    QPointer<QVideoSink> _sink;
    QPointer<LiveTrackPublication> _shown;
    // Set as destruction begins: from then on nothing the view follows
    // reaches it.
    bool _closing = false;
};

} // namespace exam
