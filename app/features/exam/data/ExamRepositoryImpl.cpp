/*
 * Implements the exam repository on top of ExamApi: loading exams logs any failure and passes the
 * result on, and starting an exam hands the reply straight to the API.
 */
#include "features/exam/data/ExamRepositoryImpl.h"

#include "core/logging/Logger.h"

namespace exam {

ExamRepositoryImpl::ExamRepositoryImpl(HttpClient *client, QObject *parent)
    : ExamRepository(parent)
    , _api(client)
{
}

void ExamRepositoryImpl::getExams(Reply<QList<ExamModel>> reply)
{
    _api.getExams(this, [reply](const Result<QList<ExamModel>> &result) {
        // A failure is logged and still reaches the reply, so callers see errors as well as lists.
        if (result.isLeft())
            logger().error(QStringLiteral("Loading the exams failed"), result.left());
        reply(result);
    });
}

void ExamRepositoryImpl::startExam(qint64 examId, Reply<ExamModel> reply)
{
    _api.startExam(examId, this, reply);
}

} // namespace exam
