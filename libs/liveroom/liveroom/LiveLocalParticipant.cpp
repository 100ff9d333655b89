/*
 * Forwards each switch of the camera, microphone or screen share to the room and returns whatever
 * the room reports. A source counts as enabled while it has a publication that is not muted.
 */
#include "liveroom/LiveLocalParticipant.h"

#include "liveroom/LiveRoom.h"

namespace exam {

using Source = LiveTrackPublication::Source;

LiveLocalParticipant::LiveLocalParticipant(LiveRoom *room)
    : LiveParticipant(true, room)
    , _room(room)
{
}

bool LiveLocalParticipant::setCameraEnabled(bool enabled)
{
    return _room->setSourceEnabled(Source::Camera, enabled);
}

bool LiveLocalParticipant::setMicrophoneEnabled(bool enabled)
{
    return _room->setSourceEnabled(Source::Microphone, enabled);
}

bool LiveLocalParticipant::setScreenShareEnabled(bool enabled)
{
    return _room->setSourceEnabled(Source::ScreenShare, enabled);
}

bool LiveLocalParticipant::isEnabled(Source source) const
{
    const auto *p = publication(source);
    return p && !p->isMuted();
}

} // namespace exam
