#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/app_control/domain/PermissionStepState.h"
#include "features/app_control/screens/PermissionCardList.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace exam {

class Clock;
class PermissionPlatform;
class VpnService;

// The narrow-window permission step: reads the four permissions, the VPN,
// and the do-not-disturb access at its start (and asks the VPN to stop);
// each card's button asks for what it lacks; continue asks for everything
// once more and moves on to the forbidden-app step when the permissions and
// the usage access are there. On a desktop the VPN has no channel, so
// continue stays disabled.
class PermissionStepModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY stateChanged)
    Q_PROPERTY(exam::PermissionCardList *cards READ cards CONSTANT)
public:
    explicit PermissionStepModel(QObject *parent = nullptr);
    PermissionStepModel(ProviderContainer *container, QObject *parent = nullptr);
    ~PermissionStepModel() override;

    const PermissionStepState &state() const { return _state; }
    bool busy() const { return _state.busy; }
    bool canContinue() const { return _state.canContinue(); }
    PermissionCardList *cards() { return &_cards; }

    // The button of the card of that kind (PermissionCardEnum::Kind).
    Q_INVOKABLE void press(int kind);
    // The continue button; nothing while a reading runs.
    Q_INVOKABLE void continueStep();

    void applicationStateChanged(Qt::ApplicationState state);

signals:
    void stateChanged();
    // A floating snack bar with this text.
    void message(const QString &text);

private:
    using Done = std::function<void()>;

    void publish(PermissionStepState next);
    void setBusy(bool busy);
    void checkStatuses(Done done);
    void checkVpn(Done done);
    void checkUsage(Done done);
    void checkDnd(Done done);
    void readEach(qsizetype index, const std::shared_ptr<QMap<StepPermission, PermissionStatus>> &answers, Done done);
    void requestEach(qsizetype index, const std::shared_ptr<QMap<StepPermission, PermissionStatus>> &answers,
                     Done done);
    void after(int ms, Done task);
    void say(const QString &key);

    QPointer<PermissionPlatform> _platform;
    ProviderSubscription _vpnHold;
    QPointer<VpnService> _vpn;
    QPointer<Clock> _clock;
    ProviderSubscription _environment;
    PermissionStepState _state;
    PermissionCardList _cards;
};

} // namespace exam
