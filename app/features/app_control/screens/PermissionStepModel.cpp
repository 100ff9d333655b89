/*
 * Drives the permission step through its readings. Each reading copies the current state, changes
 * some fields and hands the copy to publish. publish drops an equal state; otherwise it stores the
 * state, refreshes the card rows and emits stateChanged. Readings are asynchronous calls on the
 * platform or VPN service that set busy first and clear it in their answer, and they chain through
 * Done callbacks. Most callbacks capture a QPointer so that an answer arriving after the model is
 * destroyed is dropped. The constructor reads statuses, then the VPN, then DND; continueStep
 * requests every permission, then reads usage and the VPN before deciding.
 */
#include "features/app_control/screens/PermissionStepModel.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"
#include "core/time/Clock.h"
#include "core/time/ClockProviders.h"
#include "features/app_control/AppControlProviders.h"
#include "features/app_control/domain/PermissionPlatform.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The usage statistics are asked for this last stretch of time.
constexpr qint64 usageWindowSeconds = 60;
// How long the system's settings get before the step reads again.
constexpr int settingsWaitMs = 1000;

} // namespace

PermissionStepModel::PermissionStepModel(QObject *parent)
    : PermissionStepModel(ProviderContainer::current(), parent)
{
}

PermissionStepModel::PermissionStepModel(ProviderContainer *container, QObject *parent)
    : QObject(parent)
{
    // The cards are filled from the initial state before any reading, so the list has its rows
    // from the start and later readings of the same size only update rows in place.
    _cards.setCards(_state.cards());
    // A null container leaves the platform, VPN and clock unset. Most actions then return early,
    // and checkVpn publishes the VPN as not running.
    if (container) {
        _platform = container->read(permissionPlatformProvider);
        _vpnHold = container->watch(vpnServiceProvider);
        // The subscription in _vpnHold is kept for the model's lifetime, and the service pointer
        // is taken from it once, here.
        _vpn = _vpnHold.get<VpnService>();
        _clock = container->read(clockProvider);
        _environment = container->watch(environmentServiceProvider);
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &PermissionStepModel::applicationStateChanged);

    // The start's readings one after another.
    checkStatuses([self = QPointer(this)] {
        if (self)
            self->checkVpn([self] {
                if (self)
                    self->checkDnd({});
            });
    });
    // The step starts with the VPN off; whether that worked does not matter.
    QTimer::singleShot(0, this, [this] {
        if (_vpn)
            _vpn->stopVpn(this, [](const Result<Unit> &) {});
    });
}

PermissionStepModel::~PermissionStepModel() = default;

void PermissionStepModel::publish(PermissionStepState next)
{
    // An equal state ends here, so a repeated reading with the same results emits nothing and
    // touches no card row.
    if (next == _state)
        return;
    _state = std::move(next);
    _cards.setCards(_state.cards());
    emit stateChanged();
}

void PermissionStepModel::setBusy(bool busy)
{
    PermissionStepState next = _state;
    next.busy = busy;
    publish(std::move(next));
}

void PermissionStepModel::checkStatuses(Done done)
{
    setBusy(true);
    // The answers map is shared, so every asynchronous callback in the chain fills the same map,
    // and it lives as long as the last callback holding it.
    readEach(0, std::make_shared<QMap<StepPermission, PermissionStatus>>(), std::move(done));
}

void PermissionStepModel::readEach(qsizetype index,
                                   const std::shared_ptr<QMap<StepPermission, PermissionStatus>> &answers, Done done)
{
    if (!_platform)
        return;
    // With n permissions, the answer for index n−1 calls readEach(n). That call lands here: the
    // collected map replaces the statuses in one publish, busy is cleared, and then done runs.
    if (index == PermissionStepState::permissions.size()) {
        PermissionStepState next = _state;
        next.statuses = *answers;
        next.busy = false;
        publish(std::move(next));
        if (done)
            done();
        return;
    }
    const StepPermission permission = PermissionStepState::permissions.at(index);
    _platform->status(permission, [self = QPointer(this), index, answers, permission,
                                   done = std::move(done)](PermissionStatus status) {
        // The answer is stored even if the model is gone; only the step to the next permission
        // needs the model.
        answers->insert(permission, status);
        if (self)
            self->readEach(index + 1, answers, done);
    });
}

void PermissionStepModel::checkVpn(Done done)
{
    setBusy(true);
    if (!_vpn) {
        PermissionStepState next = _state;
        next.vpnRunning = false;
        next.busy = false;
        publish(std::move(next));
        if (done)
            done();
        return;
    }
    _vpn->isVpnRunning(this, [this, done = std::move(done)](const Result<bool> &running) {
        PermissionStepState next = _state;
        // A failed query counts as not running; only a successful true answer sets vpnRunning.
        next.vpnRunning = running.isRight() && running.right();
        next.busy = false;
        publish(std::move(next));
        if (done)
            done();
    });
}

void PermissionStepModel::checkUsage(Done done)
{
    setBusy(true);
    if (!_platform)
        return;
    // Without a clock the system time is used. The queried window runs from usageWindowSeconds (60
    // s) before now up to now.
    const QDateTime now = _clock ? _clock->nowUtc() : QDateTime::currentDateTimeUtc();
    _platform->queryUsage(now.addSecs(-usageWindowSeconds), now,
                          [self = QPointer(this), done = std::move(done)](const Result<int> &answer) {
                              if (!self)
                                  return;
                              PermissionStepState next = self->_state;
                              // Any answer, an empty one too, means the access is there.
                              next.usageAccess = answer.isRight();
                              next.busy = false;
                              self->publish(std::move(next));
                              if (done)
                                  done();
                          });
}

void PermissionStepModel::checkDnd(Done done)
{
    setBusy(true);
    if (!_platform)
        return;
    _platform->dndAccess([self = QPointer(this), done = std::move(done)](const Result<bool> &access) {
        if (!self || !self->_platform)
            return;
        self->_platform->dndEnabled([self, access, done](const Result<bool> &on) {
            if (!self)
                return;
            PermissionStepState next = self->_state;
            // Both answers must succeed for either flag to be set. If either query fails, access
            // and on both read as false.
            const bool read = access.isRight() && on.isRight();
            next.dndAccess = read && access.right();
            next.dndOn = read && on.right();
            next.busy = false;
            self->publish(std::move(next));
            if (done)
                done();
        });
    });
}

void PermissionStepModel::after(int ms, Done task)
{
    // The injected clock schedules the task when there is one, so timing follows that clock;
    // otherwise a Qt timer does, with this as context, so a pending task is dropped if the model
    // is destroyed.
    if (_clock)
        _clock->callAfter(ms, this, std::move(task));
    else
        QTimer::singleShot(ms, this, std::move(task));
}

void PermissionStepModel::say(const QString &key)
{
    // Keys are prefixed before lookup, so "vpn_settings_error" is looked up as
    // "permission.vpn_settings_error".
    emit message(Translator::instance().t(u"permission."_s + key));
}

void PermissionStepModel::press(int kind)
{
    using Kind = PermissionCardEnum::Kind;
    const auto pressed = Kind(kind);
    if (!_platform)
        return;
    switch (pressed) {
    case Kind::Bluetooth:
    case Kind::Camera:
    case Kind::Microphone:
    case Kind::ScreenShare: {
        // The kind's number is used as an index into the permissions list, so these four kinds
        // must sit at the same positions in both.
        const StepPermission permission = PermissionStepState::permissions.at(kind);
        // The request's own status is ignored; all statuses are read again so every card reflects
        // the platform's view.
        _platform->request(permission, [self = QPointer(this)](PermissionStatus) {
            if (self)
                self->checkStatuses({});
        });
        return;
    }
    case Kind::Vpn:
        if (!_vpn) {
            say(u"vpn_settings_error"_s);
            return;
        }
        _vpn->startVpn(this, [this](const Result<bool> &started) {
            if (started.isLeft()) {
                say(u"vpn_settings_error"_s);
                return;
            }
            // Once the start succeeds, the VPN is read again after settingsWaitMs (1000 ms),
            // giving the system time to bring it up. A failed start only shows a message.
            after(settingsWaitMs, [this] { checkVpn({}); });
        });
        return;
    case Kind::Usage:
        checkUsage({});
        return;
    case Kind::DoNotDisturb:
        // Without access, the DND settings open and DND is read again one second later. With
        // access but DND off, total silence is set and read again at once. With both, the press
        // does nothing.
        if (!_state.dndAccess) {
            _platform->openDndSettings([self = QPointer(this)](const Result<Unit> &opened) {
                if (!self)
                    return;
                if (opened.isLeft()) {
                    self->say(u"dnd_settings_error"_s);
                    return;
                }
                self->after(settingsWaitMs, [self] { self->checkDnd({}); });
            });
        } else if (!_state.dndOn) {
            _platform->setDndTotalSilence([self = QPointer(this)](const Result<Unit> &set) {
                if (!self)
                    return;
                if (set.isLeft()) {
                    self->say(u"dnd_enable_error"_s);
                    return;
                }
                self->checkDnd({});
            });
        }
        return;
    }
}

void PermissionStepModel::requestEach(qsizetype index,
                                      const std::shared_ptr<QMap<StepPermission, PermissionStatus>> &answers, Done done)
{
    // done is called without a check here, so every caller must pass one; continueStep does.
    if (index == PermissionStepState::permissions.size()) {
        done();
        return;
    }
    const StepPermission permission = PermissionStepState::permissions.at(index);
    _platform->request(permission, [self = QPointer(this), index, answers, permission,
                                    done = std::move(done)](PermissionStatus status) {
        answers->insert(permission, status);
        // The chain stops silently if the model or its platform is gone, and done then never runs.
        if (self && self->_platform)
            self->requestEach(index + 1, answers, done);
    });
}

void PermissionStepModel::continueStep()
{
    // A press while a reading runs is ignored, so continue never overlaps another reading.
    if (_state.busy || !_platform)
        return;
    auto answers = std::make_shared<QMap<StepPermission, PermissionStatus>>();
    requestEach(0, answers, [self = QPointer(this), answers] {
        if (!self)
            return;
        // For each answer in key order, a plain denial is requested once more and a permanent
        // denial opens the app settings. Those calls are not awaited and do not change the answers
        // map.
        for (auto it = answers->cbegin(); it != answers->cend(); ++it) {
            if (it.value() == PermissionStatus::Denied)
                self->_platform->request(it.key(), [](PermissionStatus) {});
            else if (it.value() == PermissionStatus::PermanentlyDenied)
                self->_platform->openAppSettings();
        }
        self->checkUsage([self, answers] {
            if (!self)
                return;
            self->checkVpn([self, answers] {
                if (!self)
                    return;
                // The test uses the answers from the first request round, not from the extra
                // requests just made. An empty map would pass, since all_of holds on no elements.
                const bool allGranted = std::all_of(answers->cbegin(), answers->cend(), [](PermissionStatus status) {
                    return status == PermissionStatus::Granted;
                });
                // The VPN only gates the button, not this test.
                if (allGranted && self->_state.usageAccess) {
                    // Without the environment service nothing happens here, and no message is
                    // shown either.
                    if (auto *environment = self->_environment.get<EnvironmentService>())
                        environment->nextRouterManage();
                } else {
                    self->say(u"please_grant_required_permissions"_s);
                }
            });
        });
    });
}

void PermissionStepModel::applicationStateChanged(Qt::ApplicationState state)
{
    // Only a return to the foreground matters, and only while DND access is still missing, since
    // the user may have just granted it in the system settings.
    if (state != Qt::ApplicationActive || _state.dndAccess || !_platform)
        return;
    _platform->dndAccess([self = QPointer(this)](const Result<bool> &access) {
        if (!self)
            return;
        if (access.isLeft()) {
            qDebug().noquote() << "Error checking DND permission on resume: " + access.left();
            return;
        }
        // An unchanged access ends the handling without publishing or reading DND.
        if (access.right() == self->_state.dndAccess)
            return;
        PermissionStepState next = self->_state;
        next.dndAccess = access.right();
        self->publish(next);
        // Whether DND is on is read only when access has just turned true.
        if (!access.right() || !self->_platform)
            return;
        self->_platform->dndEnabled([self](const Result<bool> &on) {
            if (!self)
                return;
            if (on.isLeft()) {
                qDebug().noquote() << "Error checking DND permission on resume: " + on.left();
                return;
            }
            PermissionStepState next = self->_state;
            next.dndOn = on.right();
            self->publish(std::move(next));
        });
    });
}

} // namespace exam
