/*
 * Declares a repository that sends every request through one ExamApi and answers through
 * callbacks.
 */
#pragma once

#include "features/exam/data/ExamApi.h"
#include "features/exam/domain/ExamRepository.h"

namespace exam {

class ExamRepositoryImpl : public ExamRepository
{
    Q_OBJECT
public:
    explicit ExamRepositoryImpl(HttpClient *client, QObject *parent = nullptr);

    void getExams(Reply<QList<ExamModel>> reply) override;
    void startExam(qint64 examId, Reply<ExamModel> reply) override;

private:
    // Built from the client given to the constructor.
    ExamApi _api;
};

} // namespace exam
