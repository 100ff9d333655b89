#include "liveroom/LiveRoom.h"

#include <QMetaObject>

// The room on a build without GStreamer and protobuf (Windows here): every
// join fails with a reason that says live rooms are not available, so the
// session reports it like any other failed join.
namespace exam {

LiveRoom::LiveRoom(LiveRoomOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _signal(nullptr)
{
}

LiveRoom::~LiveRoom() = default;

void LiveRoom::setMediaSources(std::shared_ptr<LiveMediaSources> sources)
{
    _sources = std::move(sources);
}

void LiveRoom::connectToRoom(const QUrl &url, const QString &token)
{
    Q_UNUSED(url)
    Q_UNUSED(token)
    // Queued, as a real join reports its outcome after returning.
    QMetaObject::invokeMethod(
        this, [this] { emit connectFailed(tr("Live rooms are not available on this build")); }, Qt::QueuedConnection);
}

void LiveRoom::disconnectFromRoom(DisconnectReason reason)
{
    Q_UNUSED(reason)
}

LiveParticipant *LiveRoom::remoteParticipant(const QString &identity) const
{
    Q_UNUSED(identity)
    return nullptr;
}

LiveAudioProcessing LiveRoom::audioProcessing() const
{
    return {};
}

bool LiveRoom::setSourceEnabled(LiveTrackPublication::Source source, bool enabled)
{
    Q_UNUSED(source)
    Q_UNUSED(enabled)
    return false;
}

} // namespace exam
