#pragma once

#include "features/environment/domain/liveroom/ParticipantTrack.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

namespace exam {

class LiveRoom;

// The largest video a published camera asks for: the encoder settles below
// it (the room's own options cap frames per second and bit rate further).
struct VideoParameters
{
    QSize size{640, 480};
    int maxFps = 20;
    int maxBitrate = 500'000;

    bool operator==(const VideoParameters &) const = default;
};

// The live room as its provider publishes it. The URL and the token are the
// session's secrets: nothing writes them to a log.
struct RoomLivekitState
{
    // Created with the provider and never replaced.
    QPointer<LiveRoom> room;
    std::optional<QString> url;
    std::optional<QString> token;
    bool connected = false;
    // True while a join runs.
    bool loading = false;
    // True while the joined room has lost its server and is trying to get
    // back: it stays joined (connected), but nothing it shows is live.
    bool reconnecting = false;
    // Screen shares first, then the remote cameras in speaking order, then
    // this client's own camera.
    QList<ParticipantTrack> participantTracks;
    bool enableVideo = true;
    bool enableAudio = true;
    VideoParameters selectedVideoParameters;

    bool operator==(const RoomLivekitState &) const = default;
};

} // namespace exam
