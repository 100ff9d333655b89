#pragma once

#include "ffi/LiveFfiHandle.h"

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <unordered_map>

// The SDK's messages are only named here: whoever includes this header to
// point at the library or hide a secret does not parse every one of them.
namespace livekit::proto {
class FfiEvent;
class ConnectCallback;
} // namespace livekit::proto

namespace exam {

class LiveFfiClient;

// What LiveKit's SDK core logs, forwarded with tokens and URLs taken out.
Q_DECLARE_LOGGING_CATEGORY(lcLiveSdk)

// The process's one LiveKit SDK core, shared by every room over it: started
// at the first use and disposed of when the application ends. Rooms pick
// their own events out of eventReceived by room handle, stream handle or
// request id.
class LiveSdk : public QObject
{
    Q_OBJECT

public:
    // The shared instance, made on the first call (owned by the application).
    static LiveSdk *instance();
    // Where the SDK's library is (by default beside the program); read at
    // the first start, so set it before the first room joins.
    static void setLibraryPath(const QString &path);
    // The text with anything that looks like an access token or a URL, and
    // each text given to hideInLogs, hidden.
    static QString redacted(QString text);
    // Hides a room's token, URL or server address in whatever is logged from
    // now on (the SDK names the server's address in lines of its own).
    static void hideInLogs(const QString &secret);

    // The started client, or nullptr with *error (if given) saying why it
    // cannot start.
    LiveFfiClient *client(QString *error);
    // Leaves a room: asks the SDK to disconnect it and drops its handle once
    // that is done, so the room object that owned it may already be gone.
    void closeRoom(LiveFfiHandle room);
    // Leaves the room that a join still in flight makes, once it answers.
    void abandonJoin(quint64 connectId);
    // Keeps audio chunks that the SDK has yet to read, by capture request id,
    // until it says it has (their publisher may end first).
    void keepUntilCaptured(const QHash<quint64, QByteArray> &chunks);

private:
    explicit LiveSdk(QObject *parent);
    void onEvent(const livekit::proto::FfiEvent &event);
    void onAbandonedJoin(const livekit::proto::ConnectCallback &callback);

    LiveFfiClient *_client = nullptr;
    // Rooms being closed, by the disconnect request's id.
    std::unordered_map<quint64, LiveFfiHandle> _closing;
    QHash<quint64, QByteArray> _chunks;
    QSet<quint64> _abandoned;
};

} // namespace exam
