#include "features/environment/domain/results/ExamResultSender.h"

#include "core/logging/Logger.h"
#include "core/time/Clock.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "shared/connectivity/ConnectivityProvider.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Out of the pending reports into the refused ones, written there first: a
// client stopped in between has it in both files, and its next refusal
// leaves one copy.
void setAsideRefused(const PendingReportFile &file, const PendingReport &report,
                     const EnvironmentRepository::DeliveryFailure &failure)
{
    const PendingReportFile refused = file.refusedBeside();
    if (!refused.appendOnce(report)) {
        logger().error(u"Exam result %1 refused by the service (status %2); it could not be set aside and stays "
                       u"with the pending ones"_s.arg(report.key, QString::number(failure.status)),
                       failure.text);
        return;
    }
    file.remove(report.key);
    logger().error(u"Exam result %1 refused by the service (status %2); kept in %3 and not sent again"_s.arg(
                       report.key, QString::number(failure.status), refused.path()),
                   failure.text);
}

} // namespace

bool ExamResultSender::isRefusal(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

ExamResultSender::ExamResultSender(qint64 userId, PendingReportFile file, Wiring wiring, QObject *parent)
    : QObject(parent)
    , _userId(userId)
    , _file(std::move(file))
    , _wiring(std::move(wiring))
    , _pending(_file.load())
{
    if (_wiring.clock) {
        _retry = _wiring.clock->createTimer(this);
        connect(_retry, &Timer::timeout, this, &ExamResultSender::sendNext);
    }
}

void ExamResultSender::setActive(bool active)
{
    if (_active == active)
        return;
    _active = active;
    if (active) {
        sendNext();
        return;
    }
    if (_retry)
        _retry->stop();
    _connectivity.release();
}

void ExamResultSender::submit(const CreateDeviceReportDto &report, QObject *context, Attempt onAttempt)
{
    const PendingReport pending{QUuid::createUuid().toString(QUuid::WithoutBraces), report};
    // On disk before it goes out: a client stopped from here on still has it.
    if (!_file.append(pending))
        logger().warning(u"Exam result"_s, u"kept in memory only until it is accepted"_s);
    _pending.append(pending);
    if (onAttempt)
        _followers.insert(pending.key, Follower{context, std::move(onAttempt)});
    emit pendingChanged();
    sendNext();
}

void ExamResultSender::sendNext()
{
    const bool waiting = _retry && _retry->isActive();
    if (!_active || _inFlight || waiting || _pending.isEmpty())
        return;
    const PendingReport next = _pending.first();
    std::shared_ptr<EnvironmentRepository> repository = _wiring.repository ? _wiring.repository() : nullptr;
    if (!repository) {
        onAnswer(next.key, Outcome::NotYet, u"The exam service cannot be reached."_s);
        return;
    }
    _inFlight = true;
    // The answer is taken even when this sender has gone meanwhile: an
    // accepted or refused report must leave the file, or a later sign-in
    // sends it again.
    repository->deliverUserReport(next.report, next.key,
                                  [self = QPointer<ExamResultSender>(this), file = _file, next, repository](
                                      const Either<EnvironmentRepository::DeliveryFailure, ReportModel> &answer) {
                                      Outcome outcome = Outcome::Accepted;
                                      if (answer.isRight()) {
                                          file.remove(next.key);
                                      } else if (isRefusal(answer.left().status)) {
                                          outcome = Outcome::Refused;
                                          setAsideRefused(file, next, answer.left());
                                      } else {
                                          outcome = Outcome::NotYet;
                                      }
                                      if (self)
                                          self->onAnswer(next.key, outcome,
                                                         answer.isLeft() ? answer.left().text : QString());
                                  });
}

void ExamResultSender::onAnswer(const QString &key, Outcome outcome, const QString &error)
{
    _inFlight = false;
    tell(key, outcome);
    if (outcome == Outcome::NotYet) {
        logger().warning(u"Exam result not accepted yet"_s, error);
        waitForNextTry();
        return;
    }
    // Accepted or refused: this report is done with, the next one goes.
    _pending.removeIf([&key](const PendingReport &report) { return report.key == key; });
    _followers.remove(key);
    _retryDelayMs = 0;
    if (_pending.isEmpty())
        _connectivity.release();
    emit pendingChanged();
    sendNext();
}

void ExamResultSender::tell(const QString &key, Outcome outcome)
{
    const auto found = _followers.constFind(key);
    if (found == _followers.cend())
        return;
    if (!found->context) {
        _followers.remove(key);
        return;
    }
    // A copy: the follower may submit again or go while it is told.
    const Attempt onAttempt = found->onAttempt;
    onAttempt(outcome);
}

void ExamResultSender::waitForNextTry()
{
    _retryDelayMs = _retryDelayMs == 0 ? firstRetryMs : std::min(_retryDelayMs * 2, longestRetryMs);
    if (!_active || !_retry)
        return;
    _retry->start(_retryDelayMs);
    if (!_connectivity.isActive() && _wiring.connectivity) {
        _connectivity = _wiring.connectivity([this] { onConnectivityChanged(); });
        if (auto *connectivity = _connectivity.get<ConnectivityProvider>())
            _lastStatus = connectivity->state().status;
    }
}

void ExamResultSender::onConnectivityChanged()
{
    auto *connectivity = _connectivity.get<ConnectivityProvider>();
    if (!connectivity)
        return;
    const ConnectivityStatus status = connectivity->state().status;
    // Only a return counts: the first answer of a probe that has just
    // started says nothing new.
    const bool cameBack = status == ConnectivityStatus::connected && _lastStatus == ConnectivityStatus::disconnected;
    _lastStatus = status;
    if (cameBack && _retry && _retry->isActive()) {
        _retry->stop();
        sendNext();
    }
}

} // namespace exam
