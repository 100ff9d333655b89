/*
 * Drives the forbidden-app step. At construction it takes the clock, router, environment service
 * and app usage subscription from the container. Each service change copies the state and rebuilds
 * the process rows, the age text and the verdict sections. start() runs the first check after
 * set-up, and each press moves on only when the rules allow it. Either way, a press then starts a
 * fresh check.
 */
#include "features/app_control/screens/ForbiddenAppStep.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "core/time/Clock.h"
#include "core/time/ClockProviders.h"
#include "features/app_control/AppControlProviders.h"
#include "features/app_control/domain/AppUsageService.h"
#include "features/app_control/domain/ForbiddenAppRules.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Prefixes every key with "forbiddenApps.", so "sections.x" looks up "forbiddenApps.sections.x".
QString forbiddenAppsText(const QString &key, const QVariantMap &arguments = {})
{
    return Translator::instance().t(u"forbiddenApps."_s + key, arguments);
}

} // namespace

ForbiddenAppStep::ForbiddenAppStep(QObject *parent)
    : QObject(parent)
{
    takeFromContainer();
}

// With no container, every member stays empty and the screen shows a default state.
void ForbiddenAppStep::takeFromContainer()
{
    // The one place the step reads the application's container: QML makes
    // it with no arguments.
    ProviderContainer *container = ProviderContainer::current();
    if (!container)
        return;
    _clock = container->read(clockProvider);
    _router = container->read(routerProvider);
    _environment = acquire(*container, environmentServiceProvider);
    _checker = container->watch(examRiskLevelProviderProvider);
    _service = container->listen(appUsageServiceProvider, [this] { update(); });
    update();
}

// Rebuilds everything from one state copy, then emits once, so QML never sees a half-updated step.
void ForbiddenAppStep::update()
{
    const auto *service = _service.get<AppUsageService>();
    _state = service ? service->state() : AppUsageState{};
    QList<TaskRow> rows;
    rows.reserve(_state.runningTasks.size());
    for (const Task &task : std::as_const(_state.runningTasks))
        rows.append(TaskRow::of(task));
    _taskRows.setItems(std::move(rows));
    _ageText.clear();
    if (_state.lastUpdateTime) {
        // Without an injected clock, the system UTC time is used.
        const QDateTime now = _clock ? _clock->nowUtc() : QDateTime::currentDateTimeUtc();
        const ForbiddenAppRules::Age age = ForbiddenAppRules::age(*_state.lastUpdateTime, now);
        _ageText = forbiddenAppsText(age.key, {{u"count"_s, age.count}});
    }
    _sections.clear();
    if (_state.securityStatus) {
        for (const ForbiddenAppRules::Section &section : ForbiddenAppRules::sections(*_state.securityStatus))
            _sections.append(QVariantMap{{u"title"_s, forbiddenAppsText(u"sections."_s + section.titleKey)},
                                         {u"entries"_s, section.entries}});
    }
    emit stateChanged();
}

void ForbiddenAppStep::check()
{
    if (auto *service = _service.get<AppUsageService>())
        service->startMonitoring();
}

void ForbiddenAppStep::start()
{
    if (_started)
        return;
    // The flag makes repeated start calls run only one first check.
    _started = true;
    // After the page's own set-up, as after its first frame.
    QMetaObject::invokeMethod(this, &ForbiddenAppStep::check, Qt::QueuedConnection);
}

void ForbiddenAppStep::press()
{
    // Navigation happens only when the rules say GoOn and a router exists.
    if (ForbiddenAppRules::tap(_state) == ForbiddenAppRules::Tap::GoOn && _router)
        _router->goNamed(u"/roomScannerRoute"_s);
    // A new verdict replaces the old one when it is ready.
    check();
}

void ForbiddenAppStep::longPress()
{
    // Past the verdict on purpose: the product keeps this shortcut.
    std::shared_ptr<EnvironmentService> session = _environment ? _environment() : nullptr;
    if (session)
        session->nextRouterManage([session] {});
}

bool ForbiddenAppStep::analysing() const
{
    // These three read-outs pass the copied state to the rules, so they match the last update.
    return ForbiddenAppRules::analysing(_state);
}

bool ForbiddenAppStep::secure() const
{
    return ForbiddenAppRules::secure(_state);
}

QString ForbiddenAppStep::buttonLabel() const
{
    return forbiddenAppsText(ForbiddenAppRules::buttonKey(_state));
}

} // namespace exam
