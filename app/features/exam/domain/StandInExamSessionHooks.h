#pragma once

#include "features/exam/domain/ExamSessionHooks.h"

#include <QPointer>

namespace exam {

class Router;

// Stands in for the proctoring session where it is not registered (a
// program that registers no features): the report is
// logged and accepted, the safe exit has nothing to release, and the next
// step follows the narrow order: letter to permissions, detail to the
// waiting step, question page to home.
class StandInExamSessionHooks : public ExamSessionHooks
{
    Q_OBJECT
public:
    explicit StandInExamSessionHooks(Router *router, QObject *parent = nullptr);

    void sendExamCompletedReport(qint64 userId, const QVariantMap &entries, QObject *context,
                                 ReportAttempt onAttempt) override;
    void logStreamExam() override;
    void safeExitExam(Done done) override;
    void nextRouterManage() override;

private:
    QPointer<Router> _router;
};

} // namespace exam
