#pragma once

#include "liveroom/LiveParticipant.h"

namespace exam {

class LiveRoom;

// This client's own participant. Switching a source off mutes its track and
// releases the capture device; switching it on again resumes the same track.
class LiveLocalParticipant : public LiveParticipant
{
    Q_OBJECT
    Q_PROPERTY(bool cameraEnabled READ isCameraEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool microphoneEnabled READ isMicrophoneEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool screenShareEnabled READ isScreenShareEnabled NOTIFY enabledChanged)

public:
    explicit LiveLocalParticipant(LiveRoom *room);

    // Each returns false (and changes nothing) when the room is not connected
    // or the capture source cannot be opened.
    Q_INVOKABLE bool setCameraEnabled(bool enabled);
    Q_INVOKABLE bool setMicrophoneEnabled(bool enabled);
    Q_INVOKABLE bool setScreenShareEnabled(bool enabled);

    bool isCameraEnabled() const { return isEnabled(LiveTrackPublication::Source::Camera); }
    bool isMicrophoneEnabled() const { return isEnabled(LiveTrackPublication::Source::Microphone); }
    bool isScreenShareEnabled() const { return isEnabled(LiveTrackPublication::Source::ScreenShare); }

signals:
    void enabledChanged();

private:
    bool isEnabled(LiveTrackPublication::Source source) const;
    LiveRoom *_room;
};

} // namespace exam
