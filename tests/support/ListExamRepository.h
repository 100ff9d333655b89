#pragma once

#include "features/exam/domain/ExamRepository.h"

#include <optional>

namespace exam::testing {

// Answers the catalogue at once with the list it holds, or fails as an
// unreachable service would while it holds none.
class ListExamRepository : public ExamRepository
{
public:
    std::optional<QList<ExamModel>> exams;

    void getExams(Reply<QList<ExamModel>> reply) override
    {
        reply(exams ? success(*exams) : failure<QList<ExamModel>>(QStringLiteral("Connection refused")));
    }
    void startExam(qint64, Reply<ExamModel> reply) override { reply(failure<ExamModel>(QStringLiteral("no"))); }
};

} // namespace exam::testing
