#pragma once

#include "ffi/LiveFfiClient.h"
#include "ffi/LiveFfiHandle.h"
#include "liveroom/LiveTrackPublication.h"

#include <QObject>
#include <QPointer>

namespace exam {

// A remote video track being received: the SDK decodes it and hands each
// frame over as I420 (the cheapest to copy into a QVideoFrame, a third of
// RGBA's bytes, with no conversion on either side), which goes to the
// publication's video sink.
class LiveSdkVideoStream : public QObject
{
    Q_OBJECT

public:
    LiveSdkVideoStream(LiveFfiClient *client, LiveFfiHandle track, LiveTrackPublication *publication, QObject *parent);

    // Asks the SDK for the stream; false with *error saying why.
    bool open(QString *error);

private:
    void onEvent(const livekit::proto::FfiEvent &event);

    LiveFfiClient *_client;
    LiveFfiHandle _track;
    LiveFfiHandle _stream;
    QPointer<LiveTrackPublication> _publication;
};

} // namespace exam
