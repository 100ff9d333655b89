#pragma once

#include "features/exam/domain/ExamSessionHooks.h"

namespace exam {

class Router;

// Stands in for the environment service until it exists: the report is
// logged and accepted, the safe exit has nothing to release, and the step
// after the question page is the home route.
class StandInExamSessionHooks : public ExamSessionHooks
{
    Q_OBJECT
public:
    explicit StandInExamSessionHooks(Router *router, QObject *parent = nullptr);

    void sendExamCompletedReport(const QVariantMap &entries, Done done) override;
    void logStreamExam() override;
    void safeExitExam(Done done) override;
    void nextRouterManage() override;

private:
    Router *_router;
};

} // namespace exam
