#pragma once

#include "features/exam/data/ExamModel.h"
#include "shared/http/HttpClient.h"

#include <QPointer>

namespace exam {

// The exam service's exam endpoints: one operation per endpoint.
class ExamApi
{
public:
    template<typename T>
    using Done = std::function<void(const Result<T> &)>;

    explicit ExamApi(HttpClient *client)
        : _client(client)
    {
    }

    // GET "/exam": the signed-in user's exams.
    void getExams(QObject *context, Done<QList<ExamModel>> done);
    // POST "/exam/{id}/start": the exam as started.
    void startExam(qint64 examId, QObject *context, Done<ExamModel> done);

private:
    QPointer<HttpClient> _client;
};

} // namespace exam
