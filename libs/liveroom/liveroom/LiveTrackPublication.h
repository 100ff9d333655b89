#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVideoFrame>
#include <QVideoSink>

namespace exam {

// One published track of a participant, local or remote. A remote video
// publication renders into the QVideoSink given to it (for example a
// VideoOutput's videoSink in QML).
class LiveTrackPublication : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString sid READ sid NOTIFY sidChanged)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(Source source READ source CONSTANT)
    Q_PROPERTY(bool muted READ isMuted NOTIFY mutedChanged)
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY hasTrackChanged)
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)

public:
    enum class Kind { Audio, Video };
    Q_ENUM(Kind)
    enum class Source { Unknown, Camera, Microphone, ScreenShare, ScreenShareAudio };
    Q_ENUM(Source)

    LiveTrackPublication(QString sid, QString name, Kind kind, Source source, QObject *parent = nullptr);

    QString sid() const { return _sid; }
    QString name() const { return _name; }
    Kind kind() const { return _kind; }
    Source source() const { return _source; }
    bool isMuted() const { return _muted; }
    bool hasTrack() const { return _hasTrack; }
    QVideoSink *videoSink() const { return _videoSink; }
    void setVideoSink(QVideoSink *sink);
    // Frames decoded so far; the room view and the tests read it.
    qint64 framesReceived() const { return _framesReceived; }

    // Updated by the room as signalling and media report changes.
    void setSid(const QString &sid);
    void setMuted(bool muted);
    void setHasTrack(bool hasTrack);
    void deliverFrame(const QVideoFrame &frame);

signals:
    void sidChanged();
    void mutedChanged(bool muted);
    void hasTrackChanged(bool hasTrack);
    void videoSinkChanged();
    void frameReceived();

private:
    QString _sid;
    QString _name;
    Kind _kind;
    Source _source;
    bool _muted = false;
    bool _hasTrack = false;
    qint64 _framesReceived = 0;
    QPointer<QVideoSink> _videoSink;
};

} // namespace exam
