/*
 * Holds a participant's info, speaking state and publications, and emits a change signal only when
 * a value differs. Added publications are reparented to the participant, and removed ones are
 * deleted later.
 */
#include "liveroom/LiveParticipant.h"

namespace exam {

LiveParticipant::LiveParticipant(bool local, QObject *parent)
    : QObject(parent)
    , _local(local)
{
}

QList<LiveTrackPublication *> LiveParticipant::videoPublications() const
{
    QList<LiveTrackPublication *> out;
    for (auto *p : _publications)
        if (p->kind() == LiveTrackPublication::Kind::Video)
            out << p;
    return out;
}

LiveTrackPublication *LiveParticipant::publication(const QString &sid) const
{
    for (auto *p : _publications)
        if (p->sid() == sid)
            return p;
    return nullptr;
}

LiveTrackPublication *LiveParticipant::publication(LiveTrackPublication::Source source) const
{
    for (auto *p : _publications)
        if (p->source() == source)
            return p;
    return nullptr;
}

void LiveParticipant::setInfo(const Info &info)
{
    // Compared field by field, since Info declares no operator==; an unchanged update emits
    // nothing.
    if (info.sid == _info.sid && info.identity == _info.identity && info.name == _info.name
        && info.metadata == _info.metadata && info.joinedAt == _info.joinedAt)
        return;
    _info = info;
    emit infoChanged();
}

void LiveParticipant::setSpeaking(bool speaking, double level, const QDateTime &at)
{
    // A silent update leaves lastSpokeAt as it was.
    if (speaking)
        _lastSpokeAt = at;
    // qFuzzyCompare is relative and fails near zero, so both sides are shifted by 1; 0 against
    // 1e-13 then counts as unchanged.
    if (!qFuzzyCompare(_audioLevel + 1, level + 1)) {
        _audioLevel = level;
        emit audioLevelChanged(level);
    }
    if (_speaking != speaking) {
        _speaking = speaking;
        emit speakingChanged(speaking);
    }
}

void LiveParticipant::addPublication(LiveTrackPublication *publication)
{
    publication->setParent(this);
    _publications << publication;
    emit publicationsChanged();
}

void LiveParticipant::removePublication(LiveTrackPublication *publication)
{
    // A publication that is unknown or already removed is ignored, so it is never deleted twice.
    if (!_publications.removeOne(publication))
        return;
    emit publicationsChanged();
    publication->deleteLater();
}

} // namespace exam
