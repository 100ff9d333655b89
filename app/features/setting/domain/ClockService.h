#pragma once

#include "core/providers/Notifier.h"
#include "core/providers/Provider.h"

#include <QDateTime>
#include <QPointer>

namespace exam {

class DeviceClock;

// Republishes the server-synchronised clock every second for screens that
// show running times.
class ClockService : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(QDateTime state READ state NOTIFY stateChanged)
public:
    explicit ClockService(DeviceClock *clock, QObject *parent = nullptr);

    QDateTime state() const { return _now; }
    void onDispose() override;

private:
    void tick();

    QPointer<DeviceClock> _clock;
    quint64 _timer = 0;
    QDateTime _now;
};

extern const Provider<ClockService> clockServiceProvider;

} // namespace exam
