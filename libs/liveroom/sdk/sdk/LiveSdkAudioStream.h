#pragma once

#include "ffi/LiveFfiClient.h"
#include "ffi/LiveFfiHandle.h"

#include <QObject>

namespace exam {

class LiveAudioPlayback;

// A remote audio track being received: the SDK decodes it to 48 kHz mono,
// which plays on the output device ("none" plays nothing).
class LiveSdkAudioStream : public QObject
{
    Q_OBJECT

public:
    LiveSdkAudioStream(LiveFfiClient *client, LiveFfiHandle track, const QString &device, QObject *parent);

    // Asks the SDK for the stream; false with *error saying why.
    bool open(QString *error);
    qint64 samplesReceived() const { return _samples; }

private:
    void onEvent(const livekit::proto::FfiEvent &event);

    LiveFfiClient *_client;
    LiveFfiHandle _track;
    LiveFfiHandle _stream;
    LiveAudioPlayback *_playback;
    qint64 _samples = 0;
};

} // namespace exam
