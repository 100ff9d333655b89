/*
 * Gives the id of the first group of the provider's selected exam, read afresh on each call;
 * nothing when the provider is gone, nothing is selected or the exam has no groups.
 */
#include "features/exam/domain/ExamSelectionGroup.h"

#include "features/exam/domain/ExamProvider.h"

namespace exam {

ExamSelectionGroup::ExamSelectionGroup(ExamProvider *exams, QObject *parent)
    : SelectedExamGroup(parent)
    , _exams(exams)
{
}

std::optional<qint64> ExamSelectionGroup::groupId() const
{
    if (!_exams)
        return std::nullopt;
    const std::optional<ExamModel> &exam = _exams->state().selectedExam;
    if (!exam || !exam->groups || exam->groups->isEmpty())
        return std::nullopt;
    return exam->groups->constFirst().id;
}

} // namespace exam
