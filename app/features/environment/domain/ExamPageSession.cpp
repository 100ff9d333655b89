/*
 * Ties a question page's lifetime to the proctoring session: as the page's child it holds the
 * environment service and a live-room subscription, switches the room's camera on whenever the
 * room turns connected, and starts the leave on the first expulsion.
 */
#include "features/environment/domain/ExamPageSession.h"

#include "core/logging/Logger.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"

using namespace Qt::StringLiterals;

namespace exam {

ExamPageSession::ExamPageSession(std::shared_ptr<EnvironmentService> service, const Listen &liveRoom, QObject *page)
    : QObject(page)
    , _service(std::move(service))
{
    if (liveRoom) {
        _room = liveRoom([this] { onRoomChanged(); });
        // Run once at once, so a room that joined before the page showed is caught.
        onRoomChanged();
    }
    if (_service) {
        connect(_service.get(), &EnvironmentService::expulsionReceived, this, [this] {
            if (_leaving)
                return;
            // Later expulsions are ignored, so the leave starts only once.
            _leaving = true;
            // The service is held by the run, not by the page it leaves.
            _service->leaveOnExpulsion([service = _service] {});
        });
    }
}

void ExamPageSession::onRoomChanged()
{
    auto *room = _room.get<SessionLiveRoom>();
    const bool connected = room && room->isConnected();
    // Only a change from not connected to connected counts; a repeat notice while connected does
    // nothing.
    const bool turnedOn = connected && !_wasConnected;
    _wasConnected = connected;
    if (!turnedOn)
        return;
    room->enableCamera([](const Result<Unit> &result) {
        if (result.isLeft())
            logger().warning(u"The live room's camera could not be switched on"_s, result.left());
    });
}

} // namespace exam
