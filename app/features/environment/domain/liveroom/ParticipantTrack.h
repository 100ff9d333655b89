#pragma once

#include "features/environment/domain/liveroom/ParticipantTrackType.h"
#include "liveroom/LiveParticipant.h"

#include <QPointer>

namespace exam {

// One tile of the room view: a participant of the room (local or remote)
// and whether the tile shows its camera or its shared screen. The
// participant belongs to the room and goes with it.
struct ParticipantTrack
{
    QPointer<LiveParticipant> participant;
    ParticipantTrackType type = ParticipantTrackType::kUserMedia;

    bool operator==(const ParticipantTrack &other) const
    {
        return participant == other.participant && type == other.type;
    }
};

} // namespace exam
