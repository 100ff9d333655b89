/*
 * Holds what every local track shares: the client and the source, track and publication handles. A
 * subclass's open() stores the source with setSource, then passes its create request to
 * createTrack, which owns the returned track. setMuted sends a mute for that track and reports
 * whether the SDK accepted it.
 */
#include "sdk/LiveSdkTrackPublisher.h"

#include "ffi/LiveFfiClient.h"
#include "sdk/LiveSdk.h"

namespace exam {

namespace proto = livekit::proto;

LiveSdkTrackPublisher::LiveSdkTrackPublisher(LiveFfiClient *client, QObject *parent)
    : QObject(parent)
    , _client(client)
{
}

bool LiveSdkTrackPublisher::setMuted(bool muted)
{
    proto::FfiRequest request;
    request.mutable_local_track_mute()->set_track_handle(_track.id());
    request.mutable_local_track_mute()->set_mute(muted);
    const auto reply = _client->request(request);
    if (!reply.ok())
        qCWarning(lcLiveSdk, "%s", qUtf8Printable(reply.error));
    // False when the SDK refused, after the reason has been logged.
    return reply.ok();
}

bool LiveSdkTrackPublisher::createTrack(const proto::FfiRequest &request, QString *error)
{
    const auto reply = _client->request(request);
    if (!reply.ok()) {
        *error = reply.error;
        return false;
    }
    const auto &response = reply.response;
    // A reply with neither track leaves _track as it was.
    if (response.has_create_video_track())
        _track = _client->own(response.create_video_track().track().handle());
    else if (response.has_create_audio_track())
        _track = _client->own(response.create_audio_track().track().handle());
    // Also covers a successful reply that carried no track handle.
    if (!_track.isValid())
        *error = tr("LiveKit's SDK made no track");
    return _track.isValid();
}

} // namespace exam
