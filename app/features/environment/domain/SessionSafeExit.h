#pragma once

#include "features/environment/domain/SessionServices.h"
#include "features/environment/domain/ports/SessionRelease.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace exam {

class VpnService;

// One run of the safe exit. It first notes which of the session's services
// exist, then releases each of them in a fixed order (camera, face scanner,
// room scanner, face models, live room, voice detector), every one even when
// an earlier one failed, so that no camera, microphone or room stays on; each
// failure is logged. Then it stops the VPN (a failure is logged: a desktop
// has no VPN channel) and puts the system interface back to its normal
// mode. The run owns itself and goes once `done` has been called; it does
// not depend on its caller staying alive.
class SessionSafeExit : public QObject
{
    Q_OBJECT
public:
    static void start(const SessionServices &services, VpnService *vpn, std::function<void()> restoreSystemUi,
                      std::function<void()> done);

private:
    struct Step
    {
        QString name;
        std::function<void(SessionDone)> run;
    };

    SessionSafeExit(QList<Step> steps, VpnService *vpn, std::function<void()> restoreSystemUi,
                    std::function<void()> done);

    void next();
    void stopVpn();
    void finish();

    QList<Step> _steps;
    qsizetype _index = 0;
    QPointer<VpnService> _vpn;
    std::function<void()> _restoreSystemUi;
    std::function<void()> _done;
};

} // namespace exam
