/*
 * Drives NarrowExamSession with a manual clock and hooks that record each call, so timing, scoring
 * and reporting can be checked without a real page. SetUp wires in the clock, the hooks and a
 * fresh question bank, and counts end dialogs. The tests follow the session from open to the
 * question draw half a second later. They then follow the one-second ticks, a submit by time limit
 * or by hand, and the report after it.
 */
#include "ManualClock.h"

#include "features/exam/domain/ExamSessionHooks.h"
#include "features/exam/domain/NarrowExamSession.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace exam;
using exam::testing::hourMs;
using exam::testing::minuteMs;

namespace {

// Records what the page asks of the proctoring session. The first try of
// a report fails as often as told; later tries are answered by the test
// through the kept callback, as the session's sender would.
class RecordingHooks : public ExamSessionHooks
{
public:
    // How many reports to answer NotYet before answering Accepted.
    int failuresLeft = 0;
    QList<QVariantMap> reports;
    QList<qint64> users;
    QList<QPointer<QObject>> contexts;
    // Kept so a test can play the sender's later tries after the page has left.
    ReportAttempt lastOnAttempt;
    // Page steps in order, such as stream, safeExit and next.
    QStringList calls;

    void sendExamCompletedReport(qint64 userId, const QVariantMap &entries, QObject *context,
                                 ReportAttempt onAttempt) override
    {
        reports.append(entries);
        users.append(userId);
        contexts.append(context);
        lastOnAttempt = onAttempt;
        if (failuresLeft > 0) {
            --failuresLeft;
            onAttempt(ReportOutcome::NotYet);
        } else {
            onAttempt(ReportOutcome::Accepted);
        }
    }
    void logStreamExam() override { calls.append(QStringLiteral("stream")); }
    // Answers success at once, so the test sees next follow safeExit.
    void safeExitExam(Done done) override
    {
        calls.append(QStringLiteral("safeExit"));
        done(success(Unit{}));
    }
    void nextRouterManage() override { calls.append(QStringLiteral("next")); }
};

class NarrowExamSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.setClock(&timers);
        session.setHooks(&hooks);
        session.setBank(&bank);
        // Counts endDialogRequested so tests can show the dialog comes once even when submit runs
        // again.
        QObject::connect(&session, &NarrowExamSession::endDialogRequested, [this] { ++dialogs; });
    }

    exam::testing::ManualClock timers;
    RecordingHooks hooks;
    QList<ExamQuestion> bank = QuestionBank::narrowFresh();
    NarrowExamSession session;
    int dialogs = 0;
};

} // namespace

TEST(NarrowExamSessionFormat, FormatsMinutesAndHours)
{
    // formatDuration takes seconds and gives mm:ss below an hour, hh:mm:ss from an hour up and
    // 00:00 for negatives; 90*60-1801 is 3599 seconds, the last value shown as 59:59.
    EXPECT_EQ(NarrowExamSession::formatDuration(5 * 60 + 9), QStringLiteral("05:09"));
    EXPECT_EQ(NarrowExamSession::formatDuration(3600 + 5 * 60 + 9), QStringLiteral("01:05:09"));
    EXPECT_EQ(NarrowExamSession::formatDuration(90 * 60), QStringLiteral("01:30:00"));
    EXPECT_EQ(NarrowExamSession::formatDuration(90 * 60 - 1801), QStringLiteral("59:59"));
    EXPECT_EQ(NarrowExamSession::formatDuration(45 * 60), QStringLiteral("45:00"));
    EXPECT_EQ(NarrowExamSession::formatDuration(-3), QStringLiteral("00:00"));
}

TEST_F(NarrowExamSessionTest, DrawsAfterHalfASecondAndSubmitsOnceAtTheLimit)
{
    // User 7 with a two-minute limit; questions are drawn at exactly 500 ms, and the draw also
    // logs the stream.
    session.open(7, 2);
    timers.advance(499);
    EXPECT_FALSE(session.drawn());
    timers.advance(1);
    ASSERT_TRUE(session.drawn());
    EXPECT_EQ(session.count(), 40);
    EXPECT_EQ(session.remainingText(), QStringLiteral("02:00"));
    EXPECT_EQ(hooks.calls, QStringList{"stream"});

    // After 119 more seconds the session counts 119; the next second reaches 120, the limit, which
    // submits on its own with zero correct answers and raises one dialog.
    timers.advance(119'000);
    EXPECT_EQ(session.elapsedSeconds(), 119);
    EXPECT_FALSE(session.submitted());
    timers.advance(1000);
    EXPECT_TRUE(session.timeOver());
    EXPECT_TRUE(session.submitted());
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(hooks.reports.size(), 1);
    EXPECT_EQ(hooks.reports[0],
              (QVariantMap{{"totalQuestions", 40}, {"correctAnswers", 0}, {"durationInSeconds", 120}}));

    // Ten minutes on, a manual submit changes nothing: elapsed stays 120, with one report, one
    // dialog and no timers left.
    timers.advance(600'000);
    session.submitExam();
    EXPECT_EQ(session.elapsedSeconds(), 120);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(hooks.reports.size(), 1);
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(NarrowExamSessionTest, SubmitStopsTheTimerAndScoresFromOne)
{
    session.open(7, 90);
    // Draw at 500 ms, then five whole seconds, so the report says 5.
    timers.advance(500 + 5000);
    ASSERT_EQ(session.count(), 40);
    for (int i = 0; i < session.count(); ++i) {
        // correct counts from one while selectAnswer takes a zero-based index, hence the minus
        // one; nextQuestion on the last question keeps the position there, so isLast holds after
        // the loop.
        session.selectAnswer(session.questions().at(i).correct - 1);
        session.nextQuestion();
    }
    ASSERT_TRUE(session.isLast());
    session.submitExam();
    EXPECT_EQ(session.correctAnswers(), 40);
    EXPECT_EQ(hooks.reports.value(0).value("durationInSeconds").toInt(), 5);
    // The manual submit stopped the timer, so ninety more minutes leave elapsed at 5 and bring no
    // second dialog.
    timers.advance(90 * minuteMs);
    EXPECT_EQ(session.elapsedSeconds(), 5);
    EXPECT_EQ(dialogs, 1);

    // finish calls safe exit and then the next route, after the stream logged at the draw.
    session.finish();
    EXPECT_EQ(hooks.calls, (QStringList{"stream", "safeExit", "next"}));
}

TEST_F(NarrowExamSessionTest, WithoutAUserNothingIsDrawnOrTimed)
{
    // A null user id leaves the session idle: ten minutes bring no draw, no position, no submit
    // and no report.
    session.open(QVariant(), 90);
    timers.advance(10 * minuteMs);
    EXPECT_FALSE(session.drawn());
    EXPECT_EQ(session.count(), 0);
    EXPECT_EQ(session.position(), 0);
    EXPECT_FALSE(session.submitted());
    EXPECT_TRUE(hooks.reports.isEmpty());
}

TEST_F(NarrowExamSessionTest, ADurationOfZeroSubmitsAtTheFirstTick)
{
    // A null duration acts as zero minutes, so the first tick at 1500 ms submits with a duration
    // of 1 second.
    session.open(3, QVariant());
    timers.advance(500 + 1000);
    EXPECT_TRUE(session.submitted());
    EXPECT_EQ(hooks.reports.value(0).value("durationInSeconds").toInt(), 1);
}

// The page hands the score over once and shows how far it got; the
// retrying belongs to the session's sender, so neither leaving the page nor
// time passing makes the page send again or stop the score.
TEST_F(NarrowExamSessionTest, TheScoreIsHandedOverOnceAndFollowedAfterLeaving)
{
    // The first try fails, so the state goes from Idle to Failed right after submit.
    hooks.failuresLeft = 1;
    session.open(7, 30);
    timers.advance(500);
    EXPECT_EQ(session.reportState(), NarrowExamSession::ReportState::Idle);
    session.submitExam();
    ASSERT_EQ(hooks.reports.size(), 1);
    EXPECT_EQ(hooks.users, QList<qint64>{7});
    // The report carries user 7, with the session itself as its context.
    EXPECT_EQ(hooks.contexts.value(0), &session);
    EXPECT_EQ(session.reportState(), NarrowExamSession::ReportState::Failed);

    // The examinee confirms and leaves while the score has not arrived.
    session.finish();
    // Leaving stops every timer, and an hour later there is still only one report.
    session.leave();
    EXPECT_EQ(timers.activeCount(), 0);
    timers.advance(hourMs);
    EXPECT_EQ(hooks.reports.size(), 1);

    // Later tries are still told to the page while it lives.
    hooks.lastOnAttempt(ExamSessionHooks::ReportOutcome::NotYet);
    // A NotYet leaves the state at Failed, while Accepted moves it on.
    EXPECT_EQ(session.reportState(), NarrowExamSession::ReportState::Failed);
    hooks.lastOnAttempt(ExamSessionHooks::ReportOutcome::Accepted);
    EXPECT_EQ(session.reportState(), NarrowExamSession::ReportState::Accepted);
    // Once Accepted, a later NotYet does not move the state back.
    hooks.lastOnAttempt(ExamSessionHooks::ReportOutcome::NotYet);
    EXPECT_EQ(session.reportState(), NarrowExamSession::ReportState::Accepted);
    EXPECT_EQ(hooks.reports.size(), 1);
}
