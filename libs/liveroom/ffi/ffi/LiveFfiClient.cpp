#include "ffi/LiveFfiClient.h"

#include "ffi/LiveFfiLibrary.h"

#include <QMetaObject>
#include <QMutex>
#include <QPointer>

#include <vector>

using namespace Qt::StringLiterals;

namespace exam {
namespace {

// The started client, to which the SDK's callback (a plain function) hands
// its events; guarded, since the callback runs on the SDK's threads, and
// cleared before the client ends.
QMutex startedMutex;
LiveFfiClient *started = nullptr;
// Events read on the SDK's threads that the client's thread has yet to take,
// in their order, and whether a call to take them is already on its way
// (guarded by startedMutex). The SDK sends thousands of events a second
// while it publishes; one wake-up of the client's thread takes all that
// have come since the last.
std::vector<livekit::proto::FfiEvent> pending;
bool takePosted = false;

// How this program introduces itself to the SDK (it passes both on to the
// server): as what speaks to the server, LiveKit's Rust SDK, and the
// release pinned; a server treats its clients by their SDK (a Rust client
// gets its subscriber connection offered at the join, which it waits for).
constexpr auto sdkName = "rust";
constexpr auto sdkVersion = "0.12.56";

QString kindOf(const livekit::proto::FfiRequest &request)
{
    const auto *field = request.GetDescriptor()->FindFieldByNumber(request.message_case());
    return field ? QString::fromStdString(field->name()) : u"empty"_s;
}

} // namespace

LiveFfiClient::LiveFfiClient(QObject *parent)
    : QObject(parent)
{
}

LiveFfiClient::~LiveFfiClient()
{
    if (!_library)
        return;
    {
        const QMutexLocker lock(&startedMutex);
        started = nullptr;
        // A call to take them, if one is on its way, goes with this client.
        pending.clear();
        takePosted = false;
    }
    _library->dispose();
}

bool LiveFfiClient::start(const QString &libraryPath, bool captureLogs)
{
    if (_library)
        return true;
    const QMutexLocker lock(&startedMutex);
    if (started) {
        _error = u"LiveKit's SDK is held by another client"_s;
        return false;
    }
    _error.clear();
    const QString path = libraryPath.isEmpty() ? LiveFfiLibrary::defaultPath() : libraryPath;
    _library = LiveFfiLibrary::load(path, &_error);
    if (!_library)
        return false;
    started = this;
    _library->initialize(&LiveFfiClient::onEvent, captureLogs, sdkName, sdkVersion);
    return true;
}

LiveFfiClient::Reply LiveFfiClient::request(const livekit::proto::FfiRequest &request)
{
    if (!_library)
        return fail(request, u"the SDK is not started (%1)"_s.arg(_error));
    if (!request.IsInitialized())
        return fail(request, u"it lacks %1"_s.arg(QString::fromStdString(request.InitializationErrorString())));
    const std::string bytes = request.SerializeAsString();
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
    // The response's bytes belong to the handle the SDK answers with.
    const LiveFfiHandle answer(
        _library, _library->request(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size(), &data, &size));
    if (!answer.isValid())
        return fail(request, u"the SDK refused it"_s);
    Reply reply;
    if (!reply.response.ParseFromArray(data, static_cast<int>(size)))
        return fail(request, u"its response could not be read"_s);
    return reply;
}

LiveFfiHandle LiveFfiClient::own(const livekit::proto::FfiOwnedHandle &handle) const
{
    return {_library, handle.id()};
}

LiveFfiClient::Reply LiveFfiClient::fail(const livekit::proto::FfiRequest &request, const QString &why) const
{
    return {{}, u"LiveKit request %1 failed: %2"_s.arg(kindOf(request), why)};
}

void LiveFfiClient::onEvent(const std::uint8_t *data, std::size_t size)
{
    // The bytes live only during this call: read here, on the SDK's thread.
    livekit::proto::FfiEvent event;
    if (!event.ParseFromArray(data, static_cast<int>(size))) {
        qWarning("LiveKit's SDK sent an event that could not be read (%zu bytes)", size);
        return;
    }
    const QMutexLocker lock(&startedMutex);
    if (!started)
        return;
    pending.push_back(std::move(event));
    if (takePosted)
        return;
    takePosted = true;
    QMetaObject::invokeMethod(started, &LiveFfiClient::deliverPending, Qt::QueuedConnection);
}

void LiveFfiClient::deliverPending()
{
    std::vector<livekit::proto::FfiEvent> events;
    {
        const QMutexLocker lock(&startedMutex);
        events.swap(pending);
        takePosted = false;
    }
    // A handler may end this client (and so the SDK's events) on the way.
    const QPointer<LiveFfiClient> self(this);
    for (const auto &event : events) {
        if (!self)
            return;
        emit eventReceived(event);
    }
}

} // namespace exam
