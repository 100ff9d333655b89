/*
 * Pages through the desktop question bank and reports a submission as the number correct, the
 * total and a rounded percentage.
 */
#include "features/exam/domain/DesktopExamSession.h"

#include <cmath>

namespace exam {

DesktopExamSession::DesktopExamSession(QObject *parent)
    : QuestionPager(parent)
{
    setQuestions(QuestionBank::desktop());
}

int DesktopExamSession::scorePercent(int correct, int total)
{
    // With no questions the score is 0, so there is no division by zero.
    if (total <= 0)
        return 0;
    // A half rounds away from zero: 1 correct of 8 is 12.5, which gives 13.
    return int(std::lround(double(correct) * 100.0 / double(total)));
}

QVariantMap DesktopExamSession::submitExam() const
{
    const int correct = correctCount(0);
    return QVariantMap{{QStringLiteral("correct"), correct},
                       {QStringLiteral("total"), count()},
                       {QStringLiteral("score"), scorePercent(correct, count())}};
}

} // namespace exam
