/*
 * Declares the REST-backed repository. It takes an EnvironmentApi client, owns it from
 * construction on, and exposes two static helpers that its methods use to format upload dates and
 * to read a server error body.
 */
#pragma once

#include "features/environment/data/EnvironmentApi.h"
#include "features/environment/domain/EnvironmentRepository.h"

namespace exam {

// Wraps every call of the REST client into a failure text (or, for the
// live-room credentials, the server's error body) or the value.
class EnvironmentRepositoryImpl : public EnvironmentRepository
{
    Q_OBJECT
public:
    // api must be non-null; the constructor reparents it to this object, replacing any parent it
    // had.
    explicit EnvironmentRepositoryImpl(EnvironmentApi *api, QObject *parent = nullptr);

    void createUserReport(const CreateDeviceReportDto &report, Reply<ReportModel> reply) override;
    // The idempotency key is passed straight to the client's create call.
    void deliverUserReport(const CreateDeviceReportDto &report, const QString &idempotencyKey,
                           DeliveryReply reply) override;
    void generateExamKeys(qint64 examId, Reply<GenKeysResponseModel> reply) override;
    void getStreamExam(qint64 examId,
                       std::function<void(const Either<ErrorModel, StreamExamResponse> &)> reply) override;
    void roomVerifyExam(qint64 examId, const QDateTime &startDate, const QDateTime &endDate,
                        const QList<RoomVerifyFile> &files, CancelToken *cancelToken, Progress onSendProgress,
                        Reply<FaceVerifyResponseModel> reply) override;

    void connectToExamStream(qint64 examId, qint64 userId, Reply<StreamTokenExamResponse> reply) override;
    void requestMedia(qint64 examId, qint64 studentId, RequestMediaType type, Reply<Unit> reply) override;
    // pageSize is accepted to satisfy the interface, but the request always asks for 10.
    void getExamReports(qint64 examId, qint64 page, qint64 pageSize, const QList<ReportSeverity> &severities,
                        std::optional<qint64> studentId, Reply<BaseModel<QList<ReportModel>>> reply) override;
    void getGroupedExamReports(qint64 examId, const QString &groupBy, qint64 page, qint64 pageSize,
                               std::optional<qint64> studentId,
                               Reply<BaseModel<QList<GroupReportModel>>> reply) override;
    void acknowledgeReport(const QString &reportId, Reply<ReportModel> reply) override;
    void sendExpulsionWarning(const SendExpulsionWarningDto &warning,
                              Reply<SendExpulsionWarningResponseModel> reply) override;

    // Local time without a zone designator, as the upload sends its dates.
    static QString localDateText(const QDateTime &date);
    // The server's JSON error body when a bad response carries one that reads, else a model made
    // from the error's text.
    static ErrorModel errorModelOf(const HttpError &error);

private:
    // Owned through the QObject parent set in the constructor.
    EnvironmentApi *_api;
};

} // namespace exam
