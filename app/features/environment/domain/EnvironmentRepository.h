#pragma once

#include "core/either/Either.h"
#include "core/enums/ReportSeverity.h"
#include "core/models/BaseModel.h"
#include "core/models/ErrorModel.h"
#include "features/environment/data/CreateDeviceReportDto.h"
#include "features/environment/data/FaceVerifyResponseModel.h"
#include "features/environment/data/GenKeysResponseModel.h"
#include "features/environment/data/GroupReportModel.h"
#include "features/environment/data/ReportModel.h"
#include "features/environment/data/RequestMediaType.h"
#include "features/environment/data/RoomVerifyFile.h"
#include "features/environment/data/SendExpulsionWarningDto.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"
#include "features/environment/data/StreamExamResponse.h"
#include "shared/http/CancelToken.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>

namespace exam {

// The proctoring session's REST operations (examinee and proctor side).
// Each answers once, on the UI event loop, with a failure or the value.
class EnvironmentRepository : public QObject
{
    Q_OBJECT
public:
    template<typename T>
    using Reply = std::function<void(const Result<T> &)>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    // A try of a report that did not get through: what failed, in words,
    // and the service's status when it answered (0 when no answer came).
    struct DeliveryFailure
    {
        QString text;
        int status = 0;
    };
    using DeliveryReply = std::function<void(const Either<DeliveryFailure, ReportModel> &)>;
    using QObject::QObject;

    virtual void createUserReport(const CreateDeviceReportDto &report, Reply<ReportModel> reply) = 0;
    // As createUserReport, with a key that stays the same on every try of
    // the same report (an "Idempotency-Key" header): a service that has
    // stored the report once answers a repeated try without storing it again.
    // A failure carries the service's status, which tells a refusal from a
    // try that may pass later.
    virtual void deliverUserReport(const CreateDeviceReportDto &report, const QString &idempotencyKey,
                                   DeliveryReply reply) = 0;
    virtual void generateExamKeys(qint64 examId, Reply<GenKeysResponseModel> reply) = 0;
    virtual void getStreamExam(qint64 examId,
                               std::function<void(const Either<ErrorModel, StreamExamResponse> &)> reply) = 0;
    virtual void roomVerifyExam(qint64 examId, const QDateTime &startDate, const QDateTime &endDate,
                                const QList<RoomVerifyFile> &files, CancelToken *cancelToken, Progress onSendProgress,
                                Reply<FaceVerifyResponseModel> reply) = 0;

    virtual void connectToExamStream(qint64 examId, qint64 userId, Reply<StreamTokenExamResponse> reply) = 0;
    virtual void requestMedia(qint64 examId, qint64 studentId, RequestMediaType type, Reply<Unit> reply) = 0;
    virtual void getExamReports(qint64 examId, qint64 page, qint64 pageSize, const QList<ReportSeverity> &severities,
                                std::optional<qint64> studentId, Reply<BaseModel<QList<ReportModel>>> reply) = 0;
    virtual void getGroupedExamReports(qint64 examId, const QString &groupBy, qint64 page, qint64 pageSize,
                                       std::optional<qint64> studentId,
                                       Reply<BaseModel<QList<GroupReportModel>>> reply) = 0;
    virtual void acknowledgeReport(const QString &reportId, Reply<ReportModel> reply) = 0;
    virtual void sendExpulsionWarning(const SendExpulsionWarningDto &warning,
                                      Reply<SendExpulsionWarningResponseModel> reply) = 0;
};

} // namespace exam
