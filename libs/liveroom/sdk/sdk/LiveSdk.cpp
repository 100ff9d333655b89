/*
 * Runs one process-wide LiveKit SDK client and keeps whatever must outlive its owners until the
 * SDK answers. client() makes the LiveFfiClient once and routes every event it sends to onEvent.
 * onEvent passes log records through redaction into lcLiveSdk. It also ends the work that
 * closeRoom, abandonJoin and keepUntilCaptured start: a handle or buffer is kept under a request's
 * async id until the event with that id arrives. The list filled by hideInLogs is shared by every
 * call to redacted.
 */
#include "sdk/LiveSdk.h"

#include "ffi/LiveFfiClient.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <vector>

using namespace Qt::StringLiterals;

namespace exam {

// With QtWarningMsg as the default, info and debug records stay off unless logging rules enable
// them, so log() drops them before redacting.
Q_LOGGING_CATEGORY(lcLiveSdk, "exam.liveroom.sdk", QtWarningMsg)

namespace proto = livekit::proto;

namespace {

// A QPointer, so once the application has deleted the instance it reads as null and instance()
// makes a new one.
QPointer<LiveSdk> shared;
// Read by client() each time it starts the client.
QString libraryPath;
// Used on the thread of the rooms and the SDK's events only.
QStringList hidden;

// Error, warning and info map one to one; every other level, trace included, becomes a debug
// message.
QtMsgType messageType(proto::LogLevel level)
{
    switch (level) {
    case proto::LOG_ERROR:
        return QtCriticalMsg;
    case proto::LOG_WARN:
        return QtWarningMsg;
    case proto::LOG_INFO:
        return QtInfoMsg;
    default:
        return QtDebugMsg;
    }
}

void log(const proto::LogRecord &record)
{
    // The SDK sends every record down to its trace level: those the category
    // lets through are the only ones worth the redaction.
    const QtMsgType type = messageType(record.level());
    if (!lcLiveSdk().isEnabled(type))
        return;
    const QString text = LiveSdk::redacted(QString::fromStdString(record.message()));
    const QByteArray target = QByteArray::fromStdString(record.target());
    switch (type) {
    case QtCriticalMsg:
        qCCritical(lcLiveSdk, "%s: %s", target.constData(), qUtf8Printable(text));
        break;
    case QtWarningMsg:
        qCWarning(lcLiveSdk, "%s: %s", target.constData(), qUtf8Printable(text));
        break;
    case QtInfoMsg:
        qCInfo(lcLiveSdk, "%s: %s", target.constData(), qUtf8Printable(text));
        break;
    default:
        qCDebug(lcLiveSdk, "%s: %s", target.constData(), qUtf8Printable(text));
        break;
    }
}

} // namespace

LiveSdk::LiveSdk(QObject *parent)
    : QObject(parent)
{
}

LiveSdk *LiveSdk::instance()
{
    // Parented to the application object, so it is deleted with it.
    if (!shared)
        shared = new LiveSdk(QCoreApplication::instance());
    return shared;
}

void LiveSdk::setLibraryPath(const QString &path)
{
    libraryPath = path;
}

QString LiveSdk::redacted(QString text)
{
    // A URL may carry the token as a query; a token alone is a JWT (three
    // base64url parts, the first two starting with "eyJ").
    static const QRegularExpression url(uR"((?:wss?|https?)://\S+)"_s);
    static const QRegularExpression jwt(uR"(eyJ[\w-]*\.[\w-]+\.[\w-]*)"_s);
    static const QRegularExpression query(uR"(access_token=[^&\s"']+)"_s);
    static const QRegularExpression host(uR"(Host: [^\s\\"]+)"_s);
    text.replace(url, u"<url>"_s);
    text.replace(query, u"access_token=<token>"_s);
    text.replace(host, u"Host: <host>"_s);
    text.replace(jwt, u"<token>"_s);
    for (const auto &secret : std::as_const(hidden))
        text.replace(secret, u"<hidden>"_s);
    return text;
}

// Empty and repeated secrets are skipped, so each text is replaced once per call to redacted.
void LiveSdk::hideInLogs(const QString &secret)
{
    if (!secret.isEmpty() && !hidden.contains(secret))
        hidden << secret;
}

// A started client is returned as it is. Otherwise the same object is kept and started again, so a
// failed start can be retried on the next call.
LiveFfiClient *LiveSdk::client(QString *error)
{
    if (_client && _client->isStarted())
        return _client;
    if (!_client) {
        _client = new LiveFfiClient(this);
        // Connected only when the client is made, so restarts never deliver an event twice.
        connect(_client, &LiveFfiClient::eventReceived, this, &LiveSdk::onEvent);
    }
    // The SDK's records come as events, so that they pass the redaction.
    if (!_client->start(libraryPath, true)) {
        if (error)
            *error = _client->error();
        return nullptr;
    }
    return _client;
}

void LiveSdk::closeRoom(LiveFfiHandle room)
{
    // With no valid handle or no client there is nothing to ask, and the handle is dropped on
    // return.
    if (!room.isValid() || !_client)
        return;
    proto::FfiRequest request;
    request.mutable_disconnect()->set_room_handle(room.id());
    const auto reply = _client->request(request);
    if (!reply.ok() || !reply.response.has_disconnect()) {
        qCWarning(lcLiveSdk, "%s", qUtf8Printable(redacted(reply.error)));
        return; // the handle goes now
    }
    // The handle waits in _closing until onEvent sees the disconnect event with this id and erases
    // it, so the room lives through its disconnect.
    _closing.emplace(reply.response.disconnect().async_id(), std::move(room));
}

void LiveSdk::abandonJoin(quint64 connectId)
{
    // The id is the connect request's async id; onEvent removes it when that connect answers and
    // hands the answer to onAbandonedJoin.
    _abandoned.insert(connectId);
}

void LiveSdk::onAbandonedJoin(const proto::ConnectCallback &callback)
{
    // With no result the join failed and gave no handles to own.
    if (!callback.has_result())
        return;
    // Every handle the answer gave is ours, and goes with it.
    const auto &result = callback.result();
    // The local and remote handles live only to the end of this method, so they are dropped after
    // the room handle has gone to closeRoom.
    const LiveFfiHandle local = _client->own(result.local_participant().handle());
    std::vector<LiveFfiHandle> others;
    for (const auto &p : result.participants()) {
        others.push_back(_client->own(p.participant().handle()));
        for (const auto &publication : p.publications())
            others.push_back(_client->own(publication.handle()));
    }
    closeRoom(_client->own(result.room().handle()));
}

void LiveSdk::keepUntilCaptured(const QHash<quint64, QByteArray> &chunks)
{
    // Ids already present are overwritten by the new chunks.
    _chunks.insert(chunks);
}

void LiveSdk::onEvent(const proto::FfiEvent &event)
{
    if (event.has_logs()) {
        for (const auto &record : event.logs().records())
            log(record);
    } else if (event.has_connect() && _abandoned.remove(event.connect().async_id())) {
        onAbandonedJoin(event.connect());
    } else if (event.has_disconnect()) {
        // Erasing drops the room's handle now that the SDK has disconnected it.
        _closing.erase(event.disconnect().async_id());
    } else if (event.has_capture_audio_frame()) {
        // Ids not kept here, such as those of live publishers, are ignored.
        _chunks.remove(event.capture_audio_frame().async_id());
    } else if (event.has_panic()) {
        qCCritical(lcLiveSdk, "the SDK failed: %s",
                   qUtf8Printable(redacted(QString::fromStdString(event.panic().message()))));
    }
}

} // namespace exam
