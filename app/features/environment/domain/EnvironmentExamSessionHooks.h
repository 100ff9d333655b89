#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/ProviderContainer.h"
#include "features/exam/domain/ExamSessionHooks.h"

namespace exam {

class EnvironmentService;

// The exam pages' calls, carried out by the environment service: the
// completed report, the live-room credentials, the safe exit and the next
// step. Each call holds the service until it has answered.
class EnvironmentExamSessionHooks : public ExamSessionHooks
{
    Q_OBJECT
public:
    EnvironmentExamSessionHooks(Acquire<EnvironmentService> service, Listen liveRoom, QObject *parent = nullptr);

    void sendExamCompletedReport(const QVariantMap &entries, Done done) override;
    void logStreamExam() override;
    void safeExitExam(Done done) override;
    void nextRouterManage() override;
    void attachPage(QObject *page) override;

private:
    Acquire<EnvironmentService> _service;
    Listen _liveRoom;
};

} // namespace exam
