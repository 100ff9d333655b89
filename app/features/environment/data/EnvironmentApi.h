#pragma once

#include "core/models/BaseModel.h"
#include "features/environment/data/CreateDeviceReportDto.h"
#include "features/environment/data/FaceVerifyResponseModel.h"
#include "features/environment/data/GenKeysResponseModel.h"
#include "features/environment/data/GroupReportModel.h"
#include "features/environment/data/RequestMediaDto.h"
#include "features/environment/data/RoomVerifyFile.h"
#include "features/environment/data/SendExpulsionWarningDto.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"
#include "features/environment/data/StreamExamResponse.h"
#include "shared/http/CancelToken.h"
#include "shared/http/HttpClient.h"

#include <QPointer>
#include <QUrlQuery>

namespace exam {

// The REST client of the "/environment" paths, on the shared HTTP client.
// A failure is the HTTP error, or an answer that does not read (HttpReply).
class EnvironmentApi : public QObject
{
    Q_OBJECT
public:
    template<typename T>
    using Done = std::function<void(const Either<HttpError, T> &)>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    explicit EnvironmentApi(HttpClient *client, QObject *parent = nullptr);

    // With a non-empty key, every try of the report carries it.
    void createUserReport(const CreateDeviceReportDto &report, const QString &idempotencyKey, Done<ReportModel> done);
    void generateExamKeys(qint64 examId, Done<GenKeysResponseModel> done);
    void getStreamExam(qint64 examId, Done<StreamExamResponse> done);
    // Multipart: "examId", "startDate", "endDate", "lightingLevel", "noiseLevel",
    // then one "images" part per file.
    void roomVerifyExam(const QList<RoomVerifyFile> &files, qint64 examId, const QString &startDate,
                        const QString &endDate, CancelToken *cancelToken, Progress onSendProgress,
                        Done<FaceVerifyResponseModel> done);

    void connectToExamStream(qint64 examId, qint64 userId, Done<StreamTokenExamResponse> done);
    void requestMedia(const RequestMediaDto &request, Done<Unit> done);
    // Query entries in this order; a null value is left out, a list value
    // repeats the parameter once per element.
    using QueryEntries = QList<std::pair<QString, QVariant>>;
    void getExamReports(qint64 examId, const QueryEntries &query, Done<BaseModel<QList<ReportModel>>> done);
    void getGroupedExamReports(qint64 examId, const QueryEntries &query, Done<BaseModel<QList<GroupReportModel>>> done);
    void acknowledgeReport(const QString &reportId, const QString &notes, Done<ReportModel> done);
    void sendExpulsionWarning(const SendExpulsionWarningDto &warning, Done<SendExpulsionWarningResponseModel> done);

    static QUrlQuery buildQuery(const QueryEntries &entries);
    // The multipart body over the files, opened for reading; nullptr with a
    // text in `error` when a file cannot be opened. The caller owns it.
    static QHttpMultiPart *multipartBody(const QList<std::pair<QString, QString>> &fields,
                                         const QList<RoomVerifyFile> &files, const QByteArray &boundary,
                                         QString *error);

private:
    // How an answer is read: at once, or, when it is long, off the UI thread
    // (pages of records, whose readers touch nothing shared).
    enum class Reading { AtOnce, LongOffUiThread };

    template<typename T>
    void call(HttpRequest request, std::function<Result<T>(const QJsonObject &)> read, Done<T> done,
              CancelToken *cancelToken = nullptr, Reading reading = Reading::AtOnce);

    QPointer<HttpClient> _client;
};

} // namespace exam
