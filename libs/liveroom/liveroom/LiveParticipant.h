/*
 * A QObject for one participant: setInfo replaces its server data, and setSpeaking, addPublication
 * and removePublication set the rest from outside. QML reads all of it through properties, each
 * tied to the signal its setter emits. The publications' order is the order of their addition.
 */
#pragma once

#include "liveroom/LiveTrackPublication.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace exam {

// A participant of a live room as the server describes it.
class LiveParticipant : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString sid READ sid NOTIFY infoChanged)
    Q_PROPERTY(QString identity READ identity NOTIFY infoChanged)
    Q_PROPERTY(QString name READ name NOTIFY infoChanged)
    Q_PROPERTY(QString metadata READ metadata NOTIFY infoChanged)
    Q_PROPERTY(QDateTime joinedAt READ joinedAt NOTIFY infoChanged)
    Q_PROPERTY(bool speaking READ isSpeaking NOTIFY speakingChanged)
    Q_PROPERTY(double audioLevel READ audioLevel NOTIFY audioLevelChanged)
    Q_PROPERTY(QDateTime lastSpokeAt READ lastSpokeAt NOTIFY speakingChanged)
    Q_PROPERTY(bool local READ isLocal CONSTANT)

public:
    // setInfo compares these fields; a change in any of them emits infoChanged once, which
    // notifies all five matching properties.
    struct Info
    {
        QString sid;
        QString identity;
        QString name;
        QString metadata;
        QDateTime joinedAt;
    };

    // local is fixed for the object's life, which is why its property is CONSTANT.
    explicit LiveParticipant(bool local, QObject *parent = nullptr);

    QString sid() const { return _info.sid; }
    QString identity() const { return _info.identity; }
    QString name() const { return _info.name; }
    QString metadata() const { return _info.metadata; }
    QDateTime joinedAt() const { return _info.joinedAt; }
    bool isSpeaking() const { return _speaking; }
    double audioLevel() const { return _audioLevel; }
    QDateTime lastSpokeAt() const { return _lastSpokeAt; }
    bool isLocal() const { return _local; }

    // Publications in the order they were published.
    QList<LiveTrackPublication *> publications() const { return _publications; }
    // Filters by video kind, keeping publication order. It builds a new list on each call, and so
    // does hasVideo.
    QList<LiveTrackPublication *> videoPublications() const;
    // Both overloads search linearly and return the first match or nullptr; if two publications
    // share a source, the earlier one wins.
    LiveTrackPublication *publication(const QString &sid) const;
    LiveTrackPublication *publication(LiveTrackPublication::Source source) const;
    bool hasVideo() const { return !videoPublications().isEmpty(); }

    void setInfo(const Info &info);
    // `at` is when a speaking participant last spoke (now, unless a test says otherwise).
    void setSpeaking(bool speaking, double level, const QDateTime &at = QDateTime::currentDateTimeUtc());
    void addPublication(LiveTrackPublication *publication);
    void removePublication(LiveTrackPublication *publication);

signals:
    void infoChanged();
    void speakingChanged(bool speaking);
    void audioLevelChanged(double level);
    void publicationsChanged();

private:
    bool _local;
    Info _info;
    bool _speaking = false;
    double _audioLevel = 0;
    QDateTime _lastSpokeAt;
    // Owned through Qt parenting once added; removal drops the pointer at once but deletes the
    // object later.
    QList<LiveTrackPublication *> _publications;
};

} // namespace exam
