/*
 * Holds one track's state for the room and for QML. Each setter emits its change signal only when
 * the value actually differs. Decoded frames arrive through deliverFrame, which counts them,
 * forwards them to the sink if one is still alive, and then emits frameReceived.
 */
#include "liveroom/LiveTrackPublication.h"

namespace exam {

LiveTrackPublication::LiveTrackPublication(QString sid, QString name, Kind kind, Source source, QObject *parent)
    : QObject(parent)
    , _sid(std::move(sid))
    , _name(std::move(name))
    , _kind(kind)
    , _source(source)
{
}

void LiveTrackPublication::setVideoSink(QVideoSink *sink)
{
    if (_videoSink == sink)
        return;
    _videoSink = sink;
    emit videoSinkChanged();
}

void LiveTrackPublication::setSid(const QString &sid)
{
    if (_sid == sid)
        return;
    _sid = sid;
    emit sidChanged();
}

void LiveTrackPublication::setMuted(bool muted)
{
    if (_muted == muted)
        return;
    _muted = muted;
    emit mutedChanged(muted);
}

void LiveTrackPublication::setHasTrack(bool hasTrack)
{
    if (_hasTrack == hasTrack)
        return;
    _hasTrack = hasTrack;
    emit hasTrackChanged(hasTrack);
}

void LiveTrackPublication::deliverFrame(const QVideoFrame &frame)
{
    ++_framesReceived;
    // _videoSink is a QPointer, so once the sink is destroyed it reads null and frames are only
    // counted.
    if (_videoSink)
        _videoSink->setVideoFrame(frame);
    emit frameReceived();
}

} // namespace exam
