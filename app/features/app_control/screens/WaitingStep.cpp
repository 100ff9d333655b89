/*
 * Runs the step that waits for the face and room checks before an exam. On start it prepares the
 * session's devices and models in a fixed chain, then polls the environment socket at a fixed
 * interval. The getters read the keys from the socket service each time, and keysChanged is
 * emitted whenever that provider notifies. A press maps the two keys to one action through
 * WaitingStepRules. Starting the exam stops the poll and restarts it if the server refuses. leave,
 * also run by the destructor, sets _left, which stops the poll and blocks later steps, polls and
 * presses.
 */
#include "features/app_control/screens/WaitingStep.h"

#include "core/localization/Translator.h"
#include "core/router/Router.h"
#include "core/router/RouterProvider.h"
#include "core/time/Clock.h"
#include "core/time/ClockProviders.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/ReportHelper.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString waitingText(const QString &key, const QVariantMap &arguments = {})
{
    // Texts are looked up under the "waitingStep." prefix, with optional named arguments for
    // placeholders.
    return Translator::instance().t(u"waitingStep."_s + key, arguments);
}

// A device step's outcome: a failure is logged and the sequence goes on, so
// that one missing device or model does not keep the poll from starting.
SessionDone logged(const QString &step, std::function<void()> next)
{
    return [step, next = std::move(next)](const Result<Unit> &outcome) {
        if (outcome.isLeft())
            qWarning().noquote() << "Waiting step: " + step + " failed: " + outcome.left();
        // next runs whether the step failed or not, so the chain always goes on.
        next();
    };
}

} // namespace

WaitingStep::WaitingStep(QObject *parent)
    : QObject(parent)
{
    takeFromContainer();
}

WaitingStep::~WaitingStep()
{
    // Marks the step as left and stops the poll, so callbacks still under way start nothing
    // further.
    leave();
}

void WaitingStep::takeFromContainer()
{
    // The one place the step reads the application's container: QML makes
    // it with no arguments.
    ProviderContainer *container = ProviderContainer::current();
    if (!container)
        return;
    _clock = container->read(clockProvider);
    _router = container->read(routerProvider);
    _exams = container->read(examProviderProvider);
    _camera = container->read(cameraServiceProvider);
    _environment = acquire(*container, environmentServiceProvider);
    // The service taken from the acquisition is kept in _heldEnvironment; startExam's callback
    // captures a copy of it.
    _heldEnvironment = _environment();
    // Every notification from the socket service emits keysChanged, so QML reads the marks, texts
    // and button state again.
    _socket = container->listen(environmentSocketServiceProvider, [this] { emit keysChanged(); });
    _faceScanner = container->watch(faceScannerServiceProvider);
    _faceModels = container->watch(faceVerifyProviderProvider);
    _voiceDetector = container->watch(voiceVadProviderProvider);
    // Without a clock there is no poll timer, so startPoll does nothing and isPolling is false.
    if (_clock) {
        _poll = _clock->createTimer(this);
        _poll->setRepeating(true);
        connect(_poll, &Timer::timeout, this, &WaitingStep::poll);
    }
}

EnvironmentSocketService *WaitingStep::socket() const
{
    return _socket.get<EnvironmentSocketService>();
}

void WaitingStep::start()
{
    // start runs once; a call after leave does nothing.
    if (_started || _left)
        return;
    _started = true;
    const QPointer<WaitingStep> self(this);
    // Each step gets the services as they are when it runs.
    QList<Step> steps;
    // The steps run in this order: live session, face models, camera, face detection, voice
    // detection. The steps use self without a check because runSteps only calls a step while the
    // object lives. The first step passes next on unwrapped, so its outcome is not logged.
    steps.append([self](std::function<void()> next) {
        // Joins quietly or gives up quietly: nothing to log here.
        if (self->_heldEnvironment)
            self->_heldEnvironment->initializeLiveKit(std::move(next));
        else
            next();
    });
    steps.append([self](std::function<void()> next) {
        if (auto *models = self->_faceModels.get<SessionFaceModels>())
            models->prepareModels(logged(u"face models"_s, std::move(next)));
        else
            next();
    });
    steps.append([self](std::function<void()> next) {
        if (self->_camera)
            self->_camera->initializeCamera(logged(u"camera"_s, std::move(next)));
        else
            next();
    });
    steps.append([self](std::function<void()> next) {
        if (auto *scanner = self->_faceScanner.get<SessionFaceScanner>())
            scanner->startDetection(logged(u"face detection"_s, std::move(next)));
        else
            next();
    });
    steps.append([self](std::function<void()> next) {
        if (auto *voice = self->_voiceDetector.get<SessionVoiceDetector>())
            voice->startDetector(logged(u"voice detection"_s, std::move(next)));
        else
            next();
    });
    // Right after the page's own set-up, as the page's first frame would.
    QMetaObject::invokeMethod(
        this, [this, steps = std::move(steps)]() mutable { runSteps(std::move(steps)); }, Qt::QueuedConnection);
}

void WaitingStep::runSteps(QList<Step> steps)
{
    // Checked before each step: a step under way completes, the next does
    // not start once the page is gone.
    if (_left)
        return;
    if (steps.isEmpty()) {
        startPoll();
        return;
    }
    // Each call takes the first step and hands the rest to that step's continuation. With five
    // steps, the fifth completion calls runSteps with an empty list, which starts the poll.
    const Step step = steps.takeFirst();
    const QPointer<WaitingStep> self(this);
    step([self, rest = std::move(steps)]() mutable {
        if (self)
            self->runSteps(std::move(rest));
    });
}

void WaitingStep::startPoll()
{
    // The poll is not started after leave, whether the call comes from a late step completion or a
    // refused start.
    if (_poll && !_left)
        _poll->start(pollIntervalMs);
}

bool WaitingStep::isPolling() const
{
    return _poll && _poll->isActive();
}

void WaitingStep::poll()
{
    if (_left)
        return;
    // Each tick only asks the socket service to check; the results come back through the provider
    // notification, not through this call.
    if (EnvironmentSocketService *s = socket())
        s->checkEnvironmentStatus();
}

void WaitingStep::press()
{
    EnvironmentSocketService *s = socket();
    // A press is ignored after leave, while a start request is out, or when there is no socket.
    if (_left || _starting || !s)
        return;
    const std::optional<GenKeyModel> face = s->state().faceKey;
    const std::optional<GenKeyModel> room = s->state().envKey;
    // The two keys decide a single action. Resets pass true, except when going back to the room
    // scan, which passes false.
    switch (WaitingStepRules::decide(face, room)) {
    case WaitingStepRules::Action::None:
        return;
    case WaitingStepRules::Action::TrialLimit:
        emit trialLimitReached();
        return;
    case WaitingStepRules::Action::Start:
        startExam();
        return;
    case WaitingStepRules::Action::ResetBoth:
        s->resetGenKeys(true);
        return;
    case WaitingStepRules::Action::BackToExamDetail:
        s->resetGenKeys(true);
        if (_router)
            _router->goNamed(u"/examDetailRoute"_s);
        return;
    case WaitingStepRules::Action::BackToRoomScan:
        s->resetGenKeys(false);
        if (_router)
            _router->goNamed(u"/roomScannerRoute"_s);
        return;
    }
}

void WaitingStep::startExam()
{
    if (!_exams)
        return;
    // Polling stops while the start request is out, so no status checks run in the meantime.
    if (_poll)
        _poll->stop();
    // _starting blocks further presses until the answer arrives.
    _starting = true;
    emit startingChanged();
    const QPointer<WaitingStep> self(this);
    // The session is held through the answer: the report and the next step
    // go out even when the page has gone meanwhile.
    _exams->startExam([self, session = _heldEnvironment](const Result<ExamModel> &answer) {
        if (self) {
            self->_starting = false;
            emit self->startingChanged();
        }
        // On success, the report goes out and the session moves on through the held service, even
        // if the page has been left. The report's own answer is ignored.
        if (answer.isRight()) {
            if (session) {
                session->createUserReport(ReportHelper::createExamStartedReport(),
                                          [session](const Result<ReportModel> &) {});
                session->nextRouterManage();
            }
            return;
        }
        // A refusal that arrives after the page has been left or destroyed is dropped without a
        // signal.
        if (!self || self->_left)
            return;
        emit self->startRefused();
        // Without a new poll the step would wait for a key pushed by the
        // socket, and a key already shown as successful stays so: the poll
        // goes on, and a further press asks the server again.
        self->startPoll();
    });
}

void WaitingStep::leave()
{
    _left = true;
    if (_poll)
        _poll->stop();
}

KeyMark WaitingStep::faceMark() const
{
    const EnvironmentSocketService *s = socket();
    // A missing socket reads as no key, and WaitingStepRules::mark decides the mark for that case.
    return WaitingStepRules::mark(s ? s->state().faceKey : std::nullopt);
}

KeyMark WaitingStep::roomMark() const
{
    const EnvironmentSocketService *s = socket();
    return WaitingStepRules::mark(s ? s->state().envKey : std::nullopt);
}

QString WaitingStep::faceSubtitle() const
{
    switch (faceMark()) {
    case KeyMark::Approved:
        return waitingText(u"faceApproved"_s);
    case KeyMark::Refused:
        return waitingText(u"faceRefused"_s);
    case KeyMark::Checking:
        break;
    }
    // Checking falls through to here and gets the checking text.
    return waitingText(u"faceChecking"_s);
}

QString WaitingStep::roomTitle() const
{
    const EnvironmentSocketService *s = socket();
    // The attempt number and WaitingStepRules::chances fill the title's attempt and chances
    // placeholders.
    const qint64 attempt = WaitingStepRules::roomAttempt(s ? s->state().envKey : std::nullopt);
    return waitingText(u"roomTitle"_s, {{u"attempt"_s, attempt}, {u"chances"_s, WaitingStepRules::chances}});
}

QString WaitingStep::roomSubtitle() const
{
    switch (roomMark()) {
    case KeyMark::Approved:
        return waitingText(u"roomApproved"_s);
    case KeyMark::Refused: {
        const QString advice = roomSuggestions();
        // A refused room shows the server's suggestions when there are any, and otherwise the
        // general refusal text.
        return advice.isEmpty() ? waitingText(u"roomRefused"_s) : advice;
    }
    case KeyMark::Checking:
        break;
    }
    return waitingText(u"roomChecking"_s);
}

QString WaitingStep::roomSuggestions() const
{
    const EnvironmentSocketService *s = socket();
    // No socket, no room key, or a key without suggestions all give an empty string.
    return s && s->state().envKey ? s->state().envKey->suggestions.value_or(QString()) : QString();
}

QString WaitingStep::buttonLabel() const
{
    const EnvironmentSocketService *s = socket();
    const auto face = s ? s->state().faceKey : std::nullopt;
    const auto room = s ? s->state().envKey : std::nullopt;
    switch (WaitingStepRules::label(face, room)) {
    case WaitingStepRules::Label::Enter:
        return waitingText(u"enter"_s);
    case WaitingStepRules::Label::TryAgain:
        return waitingText(u"tryAgain"_s);
    case WaitingStepRules::Label::Wait:
        break;
    }
    return waitingText(u"wait"_s);
}

bool WaitingStep::canPress() const
{
    const EnvironmentSocketService *s = socket();
    // Without a socket the button cannot be pressed, whatever the rules would say.
    return s && WaitingStepRules::canPress(s->state().faceKey, s->state().envKey);
}

} // namespace exam
