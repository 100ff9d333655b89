/*
 * Runs the safe exit as a self-owned chain: start builds one release step per existing service,
 * and next runs them in turn, each one started from the event loop once the previous one has
 * answered. After the last step the VPN is stopped if its service still exists, then finish frees
 * what the run held, schedules the run's own deletion and calls the system-interface restore and
 * then the caller's done.
 */
#include "features/environment/domain/SessionSafeExit.h"

#include "core/logging/Logger.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionRoomScanner.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "shared/vpn/VpnService.h"

using namespace Qt::StringLiterals;

namespace exam {

// Every accessor is optional; a missing one counts as a service that does not exist.
void SessionSafeExit::start(const SessionServices &services, VpnService *vpn, std::function<void()> restoreSystemUi,
                            std::function<void()> done)
{
    // Which services exist is decided before anything is released: a
    // release must not bring another service into being.
    const auto camera = services.camera ? services.camera() : nullptr;
    const auto faceScanner = services.faceScanner ? services.faceScanner() : nullptr;
    const auto roomScanner = services.roomScanner ? services.roomScanner() : nullptr;
    const auto faceModels = services.faceModels ? services.faceModels() : nullptr;
    const auto liveRoom = services.liveRoom ? services.liveRoom() : nullptr;
    const auto voiceDetector = services.voiceDetector ? services.voiceDetector() : nullptr;

    // Each step turns its service's release into one answer; the room scanner's and the face
    // models' releases take no callback, so their steps answer success right after.
    QList<Step> steps;
    if (camera)
        steps.append({u"camera"_s, [camera](SessionDone next) { camera->disposeCamera(std::move(next)); }});
    if (faceScanner)
        steps.append(
            {u"face scanner"_s, [faceScanner](SessionDone next) { faceScanner->releaseScanner(std::move(next)); }});
    if (roomScanner)
        steps.append({u"room scanner"_s, [roomScanner](const SessionDone &next) {
                          roomScanner->releaseScanner();
                          next(success(Unit{}));
                      }});
    if (faceModels)
        steps.append({u"face models"_s, [faceModels](const SessionDone &next) {
                          faceModels->releaseModels();
                          next(success(Unit{}));
                      }});
    if (liveRoom)
        steps.append({u"live room"_s, [liveRoom](SessionDone next) { liveRoom->disconnectRoom(std::move(next)); }});
    if (voiceDetector)
        steps.append(
            {u"voice detector"_s, [voiceDetector](SessionDone next) { voiceDetector->stopDetector(std::move(next)); }});
    (new SessionSafeExit(std::move(steps), vpn, std::move(restoreSystemUi), std::move(done)))->next();
}

SessionSafeExit::SessionSafeExit(QList<Step> steps, VpnService *vpn, std::function<void()> restoreSystemUi,
                                 std::function<void()> done)
    : _steps(std::move(steps))
    , _vpn(vpn)
    , _restoreSystemUi(std::move(restoreSystemUi))
    , _done(std::move(done))
{
}

void SessionSafeExit::next()
{
    // Past the last step, also when no service existed at all, the VPN stage follows.
    if (_index >= _steps.size()) {
        stopVpn();
        return;
    }
    const Step &step = _steps.at(_index++);
    // A release answers once; a second answer must not run the rest twice.
    auto answered = std::make_shared<bool>(false);
    step.run([this, name = step.name, answered](const Result<Unit> &result) {
        if (*answered)
            return;
        *answered = true;
        if (result.isLeft())
            logger().error(u"Safe exit: releasing the "_s + name + u" failed"_s, result.left());
        // Later steps run from the event loop, not inside the release's own call.
        QMetaObject::invokeMethod(this, &SessionSafeExit::next, Qt::QueuedConnection);
    });
}

void SessionSafeExit::stopVpn()
{
    // _vpn is a QPointer, so a VPN service already destroyed counts as none and the run goes
    // straight to finish.
    if (!_vpn) {
        finish();
        return;
    }
    _vpn->stopVpn(this, [this](const Result<Unit> &result) {
        if (result.isLeft())
            logger().warning(u"Safe exit: stopping the VPN failed"_s, result.left());
        finish();
    });
}

void SessionSafeExit::finish()
{
    // What the run held (the services, the caller's continuation) goes now,
    // not when the event loop gets round to deleting the run.
    _steps.clear();
    // The continuations are moved out first, so each runs at most once and the run's own members
    // are empty when they are called.
    const std::function<void()> restoreSystemUi = std::exchange(_restoreSystemUi, nullptr);
    const std::function<void()> done = std::exchange(_done, nullptr);
    // deleteLater only schedules the deletion, so the locals can still be called below; the
    // interface is restored before the caller hears done.
    deleteLater();
    if (restoreSystemUi)
        restoreSystemUi();
    if (done)
        done();
}

} // namespace exam
