/*
 * Runs the exam session for the narrow exam shell. Router changes and attach calls start it when a
 * HomeShell page in the router stack nests an exam step. It ends when no such page is left, or
 * when the application is about to quit. Starting acquires the environment service and the held
 * services, connects the service's signals and opens the socket. It then sends the entered report
 * and, after settleMs, hides the system bars. A generation counter, bumped by both start and end,
 * lets each delayed callback see whether the run that scheduled it is still the current one.
 */
#include "features/verify/domain/ExamShellSession.h"

#include "core/logging/Logger.h"
#include "core/router/Router.h"
#include "core/time/Clock.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/ReportHelper.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

ExamShellSession::ExamShellSession(Wiring wiring, QObject *parent)
    : QObject(parent)
    , _wiring(std::move(wiring))
{
    // Every change of the router stack can start or end the session, through onRouterChanged.
    if (_wiring.router)
        connect(_wiring.router, &Router::stateChanged, this, &ExamShellSession::onRouterChanged);
    // The services go before the container that made them: released while
    // the container is torn down, some would reach what is already gone.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (_running)
                end();
        });
}

ExamShellSession::~ExamShellSession() = default;

bool ExamShellSession::isExamStep(const QString &routeName)
{
    // Routes are matched by exact name; a route outside this set never starts or holds a session.
    static const QSet<QString> steps{
        u"/commitmentRoute"_s,
        u"/permissionRoute"_s,
        u"/appAnalyzerRoute"_s,
        u"/examDetailRoute"_s,
        u"/roomScannerRoute"_s,
        u"/waitingPageMobileRoute"_s,
        u"/examQuestionRoute"_s,
        u"/scanQrRoute"_s,
        u"/verifyfaceRoute"_s,
        u"/verifyMobileRoute"_s,
        u"/verifyDesktopRoute"_s,
        u"/verifyfaceDesktopRoute"_s,
        u"/confirmationWithMobileDesktopRoute"_s,
        u"/preStartExamRoute"_s,
    };
    return steps.contains(routeName);
}

bool ExamShellSession::shellHoldsAnExamStep() const
{
    if (!_wiring.router)
        return false;
    // The whole stack is searched, not just the top page, so an exam step under a page pushed on
    // top still holds the session.
    for (const RoutePage &page : _wiring.router->stack()) {
        if (!page.isShell() || page.shell != RouteFrame::HomeShell)
            continue;
        for (const RoutePage &nested : page.nested)
            if (isExamStep(nested.name()))
                return true;
    }
    return false;
}

void ExamShellSession::attach()
{
    ++_attached;
    // If no exam step is shown yet, onRouterChanged starts the session later, because _attached is
    // now above zero.
    if (!_running && shellHoldsAnExamStep())
        start();
}

void ExamShellSession::detach()
{
    // Extra detach calls clamp at zero. Detaching never ends a running session; only the router or
    // the quit signal does.
    _attached = std::max(0, _attached - 1);
}

void ExamShellSession::start()
{
    _running = true;
    _paused = false;
    // Callbacks capture this value. end bumps it again, so a callback from an earlier run finds a
    // mismatch: start gives 1, end 2 and a second start 3, so a callback holding 1 does nothing.
    const quint64 generation = ++_generation;
    _service = _wiring.environment ? _wiring.environment() : nullptr;
    // Each acquired service stays alive through its shared_ptr in _held until end clears the list.
    for (const auto &hold : std::as_const(_wiring.services))
        _held.append(hold());
    // Without an environment service the session still counts as running, but no socket is opened
    // and no report is sent.
    if (!_service) {
        emit runningChanged();
        return;
    }
    _expulsion = connect(_service.get(), &EnvironmentService::expulsionReceived, this, &ExamShellSession::onExpulsion);
    _warnings = connect(_service.get(), &EnvironmentService::warningReceived, this, &ExamShellSession::warningReceived);

    _service->initializeSocket();
    // Without a selected exam the report is refused and nothing is sent; the
    // start goes on all the same.
    _service->createUserReport(
        ReportHelper::createExamEnteredReport(), [self = QPointer(this), generation](const Result<ReportModel> &) {
            // The QPointer catches a session already deleted, and the generation check catches one
            // that was ended or restarted while the report was in flight.
            if (!self || !self->stillRunning(generation) || !self->_wiring.clock)
                return;
            self->_wiring.clock->callAfter(settleMs, self, [self, generation] {
                // The bars are hidden only if a narrow shell is still attached when the wait ends.
                if (self && self->stillRunning(generation) && self->_attached > 0 && self->_wiring.hideSystemBars)
                    self->_wiring.hideSystemBars();
            });
        });
    emit runningChanged();
}

void ExamShellSession::end()
{
    _running = false;
    ++_generation;
    // The signals are disconnected before the service is released, so nothing from it reaches this
    // session after end.
    disconnect(_expulsion);
    disconnect(_warnings);
    _held.clear();
    _service.reset();
    emit runningChanged();
}

void ExamShellSession::onRouterChanged()
{
    const bool inExam = shellHoldsAnExamStep();
    // Ending does not depend on _attached, but starting does: a narrow shell must be shown.
    if (_running && !inExam)
        end();
    else if (!_running && inExam && _attached > 0)
        start();
}

void ExamShellSession::applicationStateChanged(Qt::ApplicationState state)
{
    if (!_running || !_service)
        return;
    // Only Inactive pauses and only Active resumes; other states such as Hidden or Suspended send
    // nothing. _paused keeps repeated Inactive events down to a single paused report.
    if (state == Qt::ApplicationInactive && !_paused) {
        _paused = true;
        _service->createUserReport(ReportHelper::createExamPausedReport(), {});
    } else if (state == Qt::ApplicationActive && _paused) {
        _paused = false;
        _service->createUserReport(ReportHelper::createExamResumedReport(), {});
    }
}

void ExamShellSession::exitExam(std::function<void()> done)
{
    // The router is captured as a QPointer because the navigation may run after the safe exit
    // finishes, by which time the router may be gone.
    const QPointer<Router> router = _wiring.router;
    auto leave = [router, done = std::move(done)] {
        if (router)
            router->goNamed(u"home"_s);
        if (done)
            done();
    };
    // With no service there is nothing to exit safely, so the navigation happens at once.
    if (!_service) {
        leave();
        return;
    }
    // The service stays held until the navigation ends the session.
    _service->safeExitExam(std::move(leave));
}

void ExamShellSession::onExpulsion()
{
    // The generation is captured when the expulsion arrives. If the session ends or restarts
    // during the settleMs wait, the callback returns without leaving.
    const quint64 generation = _generation;
    if (!_wiring.clock)
        return;
    _wiring.clock->callAfter(settleMs, this, [this, generation] {
        if (!stillRunning(generation) || !_service)
            return;
        logger().info(u"Expelled by a proctor: leaving the exam"_s);
        _service->leaveOnExpulsion();
    });
}

} // namespace exam
