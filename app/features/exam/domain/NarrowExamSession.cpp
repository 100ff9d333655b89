/*
 * Runs the narrow exam page on top of the question pager. open() waits a short delay, then draws
 * the user's questions and starts a one-second ticker that counts up to the time limit. The exam
 * is submitted once, either by the button or by the ticker at the limit. Submitting scores the
 * answers and hands a report map to the hooks, whose outcome callbacks set reportState. The clock
 * and hooks come from the setters or, on first use, from the current provider container.
 */
#include "features/exam/domain/NarrowExamSession.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamSessionHooks.h"

namespace exam {

NarrowExamSession::NarrowExamSession(QObject *parent)
    : QuestionPager(parent)
{
}

NarrowExamSession::~NarrowExamSession()
{
    // Stops the timers and releases the page context when the page object goes.
    leave();
}

void NarrowExamSession::setClock(Clock *clock)
{
    // Old timers are deleted so that a second clock never leaves two tickers driving tick().
    delete _openTimer;
    delete _ticker;
    _openTimer = clock->createTimer(this);
    _ticker = clock->createTimer(this);
    _ticker->setRepeating(true);
    connect(_ticker, &Timer::timeout, this, &NarrowExamSession::tick);
}

void NarrowExamSession::setHooks(ExamSessionHooks *hooks)
{
    _hooks = hooks;
}

void NarrowExamSession::takeFromContainer()
{
    // The one place the page's session reads the application's container:
    // QML makes it with no arguments.
    if (_tookFromContainer)
        return;
    // The flag is set before the lookup, so a session with no current container never looks again,
    // even though hooks() calls this on every use.
    _tookFromContainer = true;
    ProviderContainer *container = ProviderContainer::current();
    if (!container)
        return;
    // Only what a test has not already set is taken from the container.
    if (!_openTimer)
        setClock(container->read(clockProvider));
    if (!_hooks)
        _hooks = container->read(examSessionHooksProvider);
}

ExamSessionHooks *NarrowExamSession::hooks()
{
    takeFromContainer();
    return _hooks;
}

QString NarrowExamSession::formatDuration(int seconds)
{
    // For example, 3725 gives hours 1, minutes 62-60=2 and secs 5, so "01:02:05". 125 gives
    // "02:05", and a negative value gives "00:00".
    seconds = std::max(0, seconds);
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 - hours * 60;
    const int secs = seconds - (seconds / 60) * 60;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (hours < 1)
        return two(minutes) + QLatin1Char(':') + two(secs);
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(secs);
}

void NarrowExamSession::open(const QVariant &userId, const QVariant &durationMinutes)
{
    takeFromContainer();
    // Without a clock nothing can be timed. The three flags make open() happen once, and a page
    // that has been left never opens again.
    if (!_openTimer || _opened || _drawn || _left)
        return;
    _opened = true;
    if (ExamSessionHooks *h = hooks()) {
        _pageContext = new QObject(this);
        h->attachPage(_pageContext);
    }
    // A missing or null id still lets the delay run out, but nothing is drawn and the ticker never
    // starts.
    const bool hasUser = userId.isValid() && !userId.isNull();
    const qint64 id = userId.toLongLong();
    // A missing duration becomes 0, so the first tick (elapsed 1 >= limit 0) submits at once.
    const qint64 duration = durationMinutes.isValid() && !durationMinutes.isNull() ? durationMinutes.toLongLong() : 0;
    connect(_openTimer, &Timer::timeout, this, [this, hasUser, id, duration] {
        if (hasUser)
            draw(id, duration);
    });
    _openTimer->start(openDelayMs);
}

void NarrowExamSession::draw(qint64 userId, qint64 durationMinutes)
{
    QList<ExamQuestion> &bank = _bank ? *_bank : QuestionBank::narrowOfRun();
    setQuestions(QuestionBank::draw(bank, quint64(userId), drawCount));
    _userId = userId;
    _drawn = true;
    // A day at the most, which also keeps the limit in seconds well within an int.
    constexpr int longestMinutes = 24 * 60;
    // For example, 90 minutes gives 5400 s, 2000 minutes is clamped to 1440 and gives 86400 s, and
    // a negative duration gives 0.
    _limit = int(std::clamp<qint64>(durationMinutes, 0, longestMinutes) * 60);
    emit sessionChanged();
    _ticker->start(1000);
    if (ExamSessionHooks *h = hooks())
        h->logStreamExam();
}

void NarrowExamSession::tick()
{
    if (_submitted)
        return;
    ++_elapsed;
    // With a 5400 s limit, the 5400th tick marks timeOver and submits, and sessionChanged is
    // emitted once for each.
    if (_elapsed >= _limit) {
        _ticker->stop();
        _timeOver = true;
        emit sessionChanged();
        submitExam();
        return;
    }
    emit sessionChanged();
}

void NarrowExamSession::submitExam()
{
    if (_submitted || !_drawn)
        return;
    _submitted = true;
    _ticker->stop();
    // Stored answers are zero-based option indices, while the stored correct option is one higher.
    // So answer 2 counts when correct is 3.
    _correct = correctCount(1);
    _report = QVariantMap{{QStringLiteral("totalQuestions"), count()},
                          {QStringLiteral("correctAnswers"), _correct},
                          {QStringLiteral("durationInSeconds"), _elapsed}};
    emit sessionChanged();
    emit endDialogRequested();
    sendReport();
}

void NarrowExamSession::sendReport()
{
    ExamSessionHooks *h = hooks();
    if (!h)
        return;
    // Without hooks, reportState stays Idle.
    _reportState = ReportState::Sending;
    emit sessionChanged();
    // Handed over once; the session's sender does the retrying and outlives
    // the page, which only shows how far the score got while it is open.
    h->sendExamCompletedReport(
        _userId, _report, this,
        [this, guard = QPointer<NarrowExamSession>(this)](ExamSessionHooks::ReportOutcome outcome) {
            // An accepted or refused score has its answer; nothing comes after it.
            if (!guard || _reportState == ReportState::Accepted || _reportState == ReportState::Refused)
                return;
            switch (outcome) {
            case ExamSessionHooks::ReportOutcome::Accepted:
                _reportState = ReportState::Accepted;
                break;
            case ExamSessionHooks::ReportOutcome::Refused:
                _reportState = ReportState::Refused;
                break;
            // NotYet shows as Failed. A later outcome from the sender's retries can still move it
            // to Accepted or Refused.
            case ExamSessionHooks::ReportOutcome::NotYet:
                _reportState = ReportState::Failed;
                break;
            }
            emit sessionChanged();
        });
}

void NarrowExamSession::finish()
{
    ExamSessionHooks *h = hooks();
    if (!h)
        return;
    // The next step runs only after a successful exit. On failure the page stays where it is.
    h->safeExitExam([h = QPointer<ExamSessionHooks>(h)](const Result<Unit> &result) {
        if (h && result.isRight())
            h->nextRouterManage();
    });
}

void NarrowExamSession::leave()
{
    // Once set, any later open() does nothing.
    _left = true;
    // Stopped, not deleted: leave() may run inside a timer's own signal.
    for (Timer *timer : {_openTimer, _ticker})
        if (timer)
            timer->stop();
    // Whatever the hooks attached to the page context goes when it is deleted.
    if (_pageContext)
        _pageContext->deleteLater();
    _pageContext = nullptr;
}

} // namespace exam
