#pragma once

#include "ffi.pb.h"

#include "ffi/LiveFfiHandle.h"

#include <QObject>
#include <QString>

namespace exam {

struct LiveFfiLibrary;

// The program's side of LiveKit's SDK core: loads the library, initialises
// it, sends requests and delivers its events. The SDK is one per process, so
// one client at a time can be started. Requests answer at once (the slow
// ones with an id whose outcome comes later as an event); events arrive on
// the SDK's threads and are emitted, in their order, on the thread that owns
// the client, as many as have come at each turn of its event loop.
class LiveFfiClient : public QObject
{
    Q_OBJECT

public:
    // The SDK's response, or why there is none.
    struct Reply
    {
        livekit::proto::FfiResponse response;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    explicit LiveFfiClient(QObject *parent = nullptr);
    // Disposes of the SDK (closing its rooms) when this client started it.
    ~LiveFfiClient() override;

    // Loads and initialises the SDK from libraryPath (by default beside the
    // program). False, with error() saying why, when the library is missing
    // or cannot be loaded, or another client holds the SDK. With captureLogs
    // the SDK sends its log records as events (LogBatch) instead of writing
    // them itself.
    bool start(const QString &libraryPath = {}, bool captureLogs = false);
    bool isStarted() const { return _library != nullptr; }
    QString error() const { return _error; }

    Reply request(const livekit::proto::FfiRequest &request);
    // Takes a handle that a response or an event gave into our ownership.
    LiveFfiHandle own(const livekit::proto::FfiOwnedHandle &handle) const;

signals:
    void eventReceived(const livekit::proto::FfiEvent &event);

private:
    static void onEvent(const std::uint8_t *data, std::size_t size);
    // Emits the events the SDK's threads have queued since the last call.
    void deliverPending();
    Reply fail(const livekit::proto::FfiRequest &request, const QString &why) const;

    const LiveFfiLibrary *_library = nullptr;
    QString _error;
};

} // namespace exam
