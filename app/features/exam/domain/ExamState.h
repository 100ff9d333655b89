#pragma once

#include "core/enums/ResponseStatus.h"
#include "features/exam/data/ExamModel.h"
#include "features/exam/domain/ExamStatusTab.h"

#include <optional>

namespace exam {

// The exam notifier's state: the last loaded list in the server's order,
// the catalogue tab and the selected exam.
struct ExamState
{
    std::optional<QString> error;
    ResponseStatus status = ResponseStatus::INIT;
    std::optional<QList<ExamModel>> exams;
    std::optional<ExamModel> selectedExam;
    ExamStatusTab examStutusTab = ExamStatusTab::activeExam;

    bool operator==(const ExamState &) const = default;
    QString toString() const;
};

} // namespace exam
