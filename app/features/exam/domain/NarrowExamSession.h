#pragma once

#include "features/exam/domain/QuestionPager.h"

#include <QPointer>
#include <QVariant>

namespace exam {

class Clock;
class ExamSessionHooks;
class Timer;

// The narrow question page: draws 40 of the bank's questions for the
// signed-in user, limits the time to the exam's duration, submits once and
// hands the result to the proctoring session in the exam-completed report.
// The base is named with its namespace so that QML type registration finds it.
class NarrowExamSession : public exam::QuestionPager
{
    Q_OBJECT
    Q_PROPERTY(bool drawn READ drawn NOTIFY sessionChanged)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY sessionChanged)
    Q_PROPERTY(int timeLimitSeconds READ timeLimitSeconds NOTIFY sessionChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY sessionChanged)
    Q_PROPERTY(bool timeOver READ timeOver NOTIFY sessionChanged)
    Q_PROPERTY(bool submitted READ submitted NOTIFY sessionChanged)
    Q_PROPERTY(int correctAnswers READ correctAnswers NOTIFY sessionChanged)
    Q_PROPERTY(ReportState reportState READ reportState NOTIFY sessionChanged)
public:
    // Where the score stands: not yet handed over, on its way, not accepted
    // yet (the session's sender keeps trying, whether or not the page
    // stays), accepted by the service, refused by the service for good (kept
    // on this device, not sent again).
    enum class ReportState { Idle, Sending, Failed, Accepted, Refused };
    Q_ENUM(ReportState)

    static constexpr int drawCount = 40;
    static constexpr int openDelayMs = 500;

    explicit NarrowExamSession(QObject *parent = nullptr);
    ~NarrowExamSession() override;

    // Tests hand over what the session works with; made by QML, it takes
    // the clock and the hooks from the application's container. The page
    // passes the signed-in user's id and the selected exam's duration.
    void setClock(Clock *clock);
    void setHooks(ExamSessionHooks *hooks);
    void setBank(QList<ExamQuestion> *bank) { _bank = bank; }

    // Waits 500 ms, then draws and starts the timer; without a user id
    // nothing is drawn and nothing is timed. The proctoring session follows
    // the page from here on (its live room's camera).
    Q_INVOKABLE void open(const QVariant &userId, const QVariant &durationMinutes);
    // Submits once: by the button, or by the timer at the limit.
    Q_INVOKABLE void submitExam();
    // The end dialog was closed: the safe exit, then the next step.
    Q_INVOKABLE void finish();
    // The examinee leaves or the page goes: the timers stop. The score,
    // once handed over, goes on to the service without the page.
    Q_INVOKABLE void leave();

    Q_INVOKABLE static QString formatDuration(int seconds);

    bool drawn() const { return _drawn; }
    int elapsedSeconds() const { return _elapsed; }
    int timeLimitSeconds() const { return _limit; }
    QString remainingText() const { return formatDuration(std::max(0, _limit - _elapsed)); }
    bool timeOver() const { return _timeOver; }
    bool submitted() const { return _submitted; }
    int correctAnswers() const { return _correct; }
    ReportState reportState() const { return _reportState; }

signals:
    void sessionChanged();
    void endDialogRequested();

private:
    void draw(qint64 userId, qint64 durationMinutes);
    void tick();
    void sendReport();
    void takeFromContainer();
    ExamSessionHooks *hooks();

    QPointer<ExamSessionHooks> _hooks;
    // Lives while the page is open; the session's hooks hang what the page
    // keeps alive on it.
    QPointer<QObject> _pageContext;
    QList<ExamQuestion> *_bank = nullptr;
    // Made with the clock, owned by the session.
    Timer *_openTimer = nullptr;
    Timer *_ticker = nullptr;
    bool _tookFromContainer = false;
    bool _opened = false;
    bool _drawn = false;
    int _elapsed = 0;
    int _limit = 0;
    bool _timeOver = false;
    bool _submitted = false;
    bool _left = false;
    int _correct = 0;
    qint64 _userId = 0;
    QVariantMap _report;
    ReportState _reportState = ReportState::Idle;
};

} // namespace exam
