#pragma once

#include "features/environment/domain/liveroom/ParticipantTrack.h"

#include <QObject>
#include <QString>

namespace exam {

// One tile of the room view as QML shows it: whose it is, whether it shows a
// camera or a shared screen, and the participant itself (its publications
// render into a VideoOutput's sink).
struct ParticipantTile
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString identity MEMBER identity CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool screenShare MEMBER screenShare CONSTANT)
    Q_PROPERTY(bool local MEMBER local CONSTANT)
    Q_PROPERTY(exam::LiveParticipant *participant MEMBER participant CONSTANT)
public:
    // The identity and the kind of tile ("id/camera", "id/screen").
    QString key;
    QString identity;
    QString name;
    bool screenShare = false;
    bool local = false;
    LiveParticipant *participant = nullptr;

    static ParticipantTile of(const ParticipantTrack &track)
    {
        ParticipantTile tile;
        tile.participant = track.participant.data();
        tile.screenShare = track.type == ParticipantTrackType::kScreenShare;
        if (tile.participant) {
            tile.identity = tile.participant->identity();
            tile.name = tile.participant->name();
            tile.local = tile.participant->isLocal();
        }
        tile.key = tile.identity + (tile.screenShare ? QStringLiteral("/screen") : QStringLiteral("/camera"));
        return tile;
    }

    bool operator==(const ParticipantTile &) const = default;
};

} // namespace exam
