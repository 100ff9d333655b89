#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/ProviderContainer.h"
#include "features/exam/domain/ExamSessionHooks.h"

namespace exam {

class EnvironmentService;
class ExamResultDelivery;

// The exam pages' calls, carried out by the environment service: the
// live-room credentials, the safe exit and the next step, each holding the
// service until it has answered; the completed report goes to the signed-in
// user's result delivery, which outlives the page and the session.
class EnvironmentExamSessionHooks : public ExamSessionHooks
{
    Q_OBJECT
public:
    EnvironmentExamSessionHooks(Acquire<EnvironmentService> service, Listen liveRoom,
                                Acquire<ExamResultDelivery> results, QObject *parent = nullptr);

    void sendExamCompletedReport(qint64 userId, const QVariantMap &entries, QObject *context,
                                 ReportAttempt onAttempt) override;
    void logStreamExam() override;
    void safeExitExam(Done done) override;
    void nextRouterManage() override;
    void attachPage(QObject *page) override;

private:
    Acquire<EnvironmentService> _service;
    Listen _liveRoom;
    Acquire<ExamResultDelivery> _results;
};

} // namespace exam
