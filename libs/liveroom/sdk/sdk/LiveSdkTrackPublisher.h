#pragma once

#include "ffi/LiveFfiClient.h"
#include "ffi/LiveFfiHandle.h"

#include <QObject>
#include <QString>

namespace exam {

// One local track over LiveKit's SDK core: the SDK's source and track, the
// publication once the server has it, and the capture that feeds the source
// while the track is switched on. Switching off ends the capture (so the
// device is let go) and keeps the rest for switching on again.
class LiveSdkTrackPublisher : public QObject
{
    Q_OBJECT

public:
    LiveSdkTrackPublisher(LiveFfiClient *client, QObject *parent);

    // Makes the SDK's source and the track on it; false with *error saying why.
    virtual bool open(const QString &name, QString *error) = 0;
    // Opens and starts a new capture into the source; false with *error saying why.
    virtual bool resume(QString *error) = 0;
    // Ends the capture.
    virtual void pause() = 0;

    quint64 track() const { return _track.id(); }
    // The SDK mutes the published track (the server hears of it).
    bool setMuted(bool muted);
    void setPublication(LiveFfiHandle publication) { _publication = std::move(publication); }

protected:
    LiveFfiClient *client() const { return _client; }
    quint64 source() const { return _source.id(); }
    void setSource(LiveFfiHandle source) { _source = std::move(source); }
    // Makes the track on the source with CreateVideoTrack or CreateAudioTrack.
    bool createTrack(const livekit::proto::FfiRequest &request, QString *error);

private:
    LiveFfiClient *_client;
    // Dropped in reverse: publication, track, source.
    LiveFfiHandle _source;
    LiveFfiHandle _track;
    LiveFfiHandle _publication;
};

} // namespace exam
