#pragma once

#include "features/exam/domain/QuestionPager.h"

#include <QVariantMap>

namespace exam {

// The wide question page: four fixed questions and a score.
// The base is named with its namespace so that QML type registration finds it.
class DesktopExamSession : public exam::QuestionPager
{
    Q_OBJECT
public:
    explicit DesktopExamSession(QObject *parent = nullptr);

    // {correct, total, score}: the score is the share of correct answers in
    // percent, rounded half away from zero.
    Q_INVOKABLE QVariantMap submitExam() const;

    static int scorePercent(int correct, int total);
};

} // namespace exam
