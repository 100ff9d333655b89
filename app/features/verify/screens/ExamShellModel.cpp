/*
 * Backs the exam shell page from one provider container: it holds the exam session, the clock
 * service and the connectivity provider, and turns their changes into property signals. Each
 * signal fires only when the value it feeds really changes. The constructor attaches to the
 * session and the destructor detaches it. Exit and application-state events are passed to the
 * session only when one exists.
 */
#include "features/verify/screens/ExamShellModel.h"

#include "core/localization/Translator.h"
#include "features/setting/SettingProviders.h"
#include "features/setting/domain/ClockService.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"
#include "shared/connectivity/ConnectivityProvider.h"

#include <QDebug>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace exam {

ExamShellModel::ExamShellModel(QObject *parent)
    : ExamShellModel(ProviderContainer::current(), parent)
{
}

ExamShellModel::ExamShellModel(ProviderContainer *container, QObject *parent)
    : QObject(parent)
    , _container(container)
{
    // With no container the model keeps its defaults: no session, empty clock text, not connected,
    // not in exam.
    if (!container)
        return;
    // The subscription is kept in _sessionHold; _session is a QPointer, so a session destroyed
    // elsewhere reads as null in every method below.
    _sessionHold = container->watch(examShellSessionProvider);
    _session = _sessionHold.get<ExamShellSession>();
    if (_session) {
        connect(_session, &ExamShellSession::runningChanged, this, &ExamShellModel::followSession);
        // Only warnings that arrive while this shell shows are shown.
        connect(_session, &ExamShellSession::warningReceived, this, &ExamShellModel::onWarning);
        _session->attach();
    }
    // Called once by hand so inExam holds the session's current state before any runningChanged
    // arrives.
    followSession();
    _clock = container->listen(clockServiceProvider, [this] { onClock(); });
    _connectivity = container->listen(connectivityProviderProvider, [this] { onConnectivity(); });
    // The same for clock and connectivity: both properties are filled now rather than waiting for
    // the first provider change.
    onClock();
    onConnectivity();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &ExamShellModel::applicationStateChanged);
}

ExamShellModel::~ExamShellModel()
{
    if (_session)
        _session->detach();
}

void ExamShellModel::exitExam()
{
    // _exiting is never cleared here, so a second press returns before signalling or asking the
    // session to exit again.
    if (_exiting)
        return;
    _exiting = true;
    emit exitingChanged();
    if (_session)
        _session->exitExam();
}

void ExamShellModel::applicationStateChanged(Qt::ApplicationState state)
{
    if (_session)
        _session->applicationStateChanged(state);
}

void ExamShellModel::followSession()
{
    // A missing session counts as not running; for example, if the session is gone while _inExam
    // is true, running is false and inExamChanged fires once.
    const bool running = _session && _session->isRunning();
    if (running == _inExam)
        return;
    _inExam = running;
    emit inExamChanged();
}

void ExamShellModel::onClock()
{
    auto *clock = _clock.get<ClockService>();
    // A missing or invalid clock gives empty text; otherwise the "hh:mm" text is passed through
    // the translator's digits before it is compared.
    const QString text = clock && clock->state().isValid()
                             ? Translator::instance().digits(clock->state().toString(u"hh:mm"_s))
                             : QString();
    if (text == _clockText)
        return;
    _clockText = text;
    emit clockTextChanged();
}

void ExamShellModel::onConnectivity()
{
    auto *connectivity = _connectivity.get<ConnectivityProvider>();
    const bool connected = connectivity && connectivity->state().status == ConnectivityStatus::connected;
    if (connected == _connected)
        return;
    _connected = connected;
    emit connectedChanged();
}

void ExamShellModel::onWarning(const SendExpulsionWarningResponseModel &warning)
{
    // Logs "null" when the warning has no action type; the warning is stored and signalled either
    // way.
    qDebug().noquote() << "Exam warning:" << (warning.actionType ? enumText(*warning.actionType) : u"null"_s);
    _warning = ExamShellWarning::from(warning);
    emit warningArrived();
}

} // namespace exam
