#pragma once

#include "core/either/Either.h"
#include "features/exam/data/ExamModel.h"

#include <QObject>

#include <functional>

namespace exam {

// The signed-in user's exams on the server. Each operation answers once,
// on the UI event loop, with a failure text or the value.
class ExamRepository : public QObject
{
    Q_OBJECT
public:
    template<typename T>
    using Reply = std::function<void(const Result<T> &)>;
    using QObject::QObject;

    virtual void getExams(Reply<QList<ExamModel>> reply) = 0;
    virtual void startExam(qint64 examId, Reply<ExamModel> reply) = 0;
};

} // namespace exam
