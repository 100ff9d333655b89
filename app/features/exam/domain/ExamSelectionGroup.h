#pragma once

#include "features/user/domain/SelectedExamGroup.h"

#include <QPointer>

namespace exam {

class ExamProvider;

// The first group of the exam provider's selected exam, read when asked.
class ExamSelectionGroup : public SelectedExamGroup
{
    Q_OBJECT
public:
    explicit ExamSelectionGroup(ExamProvider *exams, QObject *parent = nullptr);

    std::optional<qint64> groupId() const override;

private:
    QPointer<ExamProvider> _exams;
};

} // namespace exam
