/*
 * Builds the environment endpoints' HTTP requests and hands each one to call(), which sends it on
 * the shared client and turns the reply into a typed Result. call() gives each request its own
 * context object and a once-only finish, so a cancel, the reply, or a missing client answers the
 * caller exactly once. Replies are decoded on the UI thread, except for the two report lists,
 * which are decoded in the background and read at most the page size asked for. Uploads build a
 * streaming multipart body afresh for every send.
 */
#include "features/environment/data/EnvironmentApi.h"

#include "shared/http/HttpReply.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QUuid>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// A page of records: a "data" that is not a list gives an empty page. At
// most `maxRecords` of it are read: a page holds what was asked for, so an
// answer with thousands of records for a page of ten costs no more records
// than a page (the rest would come with the pages they belong to).
template<typename T>
std::function<Result<BaseModel<QList<T>>>(const QJsonObject &)> pageReader(qsizetype maxRecords)
{
    return [maxRecords](const QJsonObject &json) {
        return BaseModel<QList<T>>::fromJson(json, [maxRecords](const QJsonValue &data) -> Result<QList<T>> {
            if (!data.isArray())
                return success(QList<T>());
            const QJsonArray records = data.toArray();
            // For example, with a pageSize of 10 and an answer of 5000 records, only the first 10
            // are copied and parsed.
            if (records.size() <= maxRecords)
                return readObjectList<T>(records, &T::fromJson);
            QJsonArray asked;
            for (qsizetype i = 0; i < maxRecords; ++i)
                asked.append(records.at(i));
            return readObjectList<T>(asked, &T::fromJson);
        });
    };
}

// The page size a query asks for; without one, no bound.
qsizetype pageSizeOf(const EnvironmentApi::QueryEntries &query)
{
    // The first pageSize entry that parses as a non-negative integer wins: "20" gives 20, while
    // "abc" or "-1" is skipped and a later pageSize entry may still count.
    for (const auto &[key, value] : query) {
        bool number = false;
        const qsizetype size = key == u"pageSize"_s ? value.toLongLong(&number) : 0;
        if (number && size >= 0)
            return size;
    }
    // With no usable pageSize, the bound is the largest qsizetype, so every record on the page is
    // read.
    return std::numeric_limits<qsizetype>::max();
}

} // namespace

EnvironmentApi::EnvironmentApi(HttpClient *client, QObject *parent)
    : QObject(parent)
    , _client(client)
{
}

template<typename T>
// NOLINTNEXTLINE(performance-unnecessary-value-param): moved into send(), unseen by tidy 14 in a template
void EnvironmentApi::call(HttpRequest request, std::function<Result<T>(const QJsonObject &)> read, Done<T> done,
                          CancelToken *cancelToken, Reading reading)
{
    // Without a client, the caller is answered synchronously with a Cancel error, and nothing is
    // sent.
    if (!_client) {
        done(Either<HttpError, T>::left(HttpError::of(HttpError::Kind::Cancel)));
        return;
    }
    // The call lives on its own context, so that a cancel can drop it and
    // still answer the caller once.
    auto *context = new QObject(this);
    // Shared by the cancel path and the reply path, so whichever comes second does nothing.
    auto answered = std::make_shared<bool>(false);
    auto finish = [context, answered, done](const Either<HttpError, T> &result) {
        if (*answered)
            return;
        *answered = true;
        // Deleting the context later also ends the cancel connection, which was made with this
        // context.
        context->deleteLater();
        done(result);
    };
    if (cancelToken) {
        // A token that is already cancelled answers at once, without sending.
        if (cancelToken->isCancelled()) {
            finish(Either<HttpError, T>::left(HttpError::of(HttpError::Kind::Cancel)));
            return;
        }
        connect(cancelToken, &CancelToken::cancelled, context,
                [finish] { finish(Either<HttpError, T>::left(HttpError::of(HttpError::Kind::Cancel))); });
    }
    _client->send(std::move(request), context, [context, finish, read, reading](const HttpResult &result) {
        // With no reader, the body is ignored, and a success yields a default T, such as the Unit
        // that requestMedia expects.
        if (!read) // no body is read
            finish(result.isLeft() ? Either<HttpError, T>::left(result.left()) : Either<HttpError, T>::right(T{}));
        else if (reading == Reading::LongOffUiThread)
            HttpReply::decodeInBackground<T>(result, context, read, finish);
        else
            finish(HttpReply::decode<T>(result, read));
    });
}

void EnvironmentApi::createUserReport(const CreateDeviceReportDto &report, const QString &idempotencyKey,
                                      Done<ReportModel> done)
{
    HttpRequest request{"POST", u"/environment/user/reports"_s, {}, {}, report.toJson().toJson()};
    // The header goes out only for a non-empty key; with an empty key, the report is sent without
    // it.
    if (!idempotencyKey.isEmpty())
        request.headers.append({"Idempotency-Key", idempotencyKey.toUtf8()});
    call<ReportModel>(std::move(request), &ReportModel::fromJson, std::move(done));
}

void EnvironmentApi::generateExamKeys(qint64 examId, Done<GenKeysResponseModel> done)
{
    HttpRequest request{"GET", u"/environment/user/gen-keys/%1"_s.arg(examId)};
    call<GenKeysResponseModel>(std::move(request), &GenKeysResponseModel::fromJson, std::move(done));
}

void EnvironmentApi::getStreamExam(qint64 examId, Done<StreamExamResponse> done)
{
    HttpRequest request{"GET", u"/environment/stream-exam/%1"_s.arg(examId)};
    call<StreamExamResponse>(std::move(request), &StreamExamResponse::fromJson, std::move(done));
}

QHttpMultiPart *EnvironmentApi::multipartBody(const QList<std::pair<QString, QString>> &fields,
                                              const QList<RoomVerifyFile> &files, const QByteArray &boundary,
                                              QString *error)
{
    // Backslashes are escaped before quotes, so the backslashes added for quotes are not doubled.
    // CR and LF become spaces, so a name cannot end the header line; for example, a"b becomes
    // a\"b.
    auto quoted = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        bytes.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
        return bytes;
    };
    // Held in a unique_ptr, so an early return deletes the multipart, and with it every file
    // opened so far, since each file is the multipart's child.
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    multipart->setBoundary(boundary);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", R"(form-data; name=")" + quoted(name) + '"');
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    // Each file is read from disk as the body goes out, never held whole.
    for (const RoomVerifyFile &file : files) {
        auto *input = new QFile(file.path, multipart.get());
        if (!input->open(QIODevice::ReadOnly)) {
            if (error)
                *error = u"The file %1 cannot be read."_s.arg(file.fileName);
            return nullptr;
        }
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          R"(form-data; name="images"; filename=")" + quoted(file.fileName) + '"');
        part.setRawHeader("Content-Type", file.contentType);
        part.setBodyDevice(input);
        multipart->append(part);
    }
    // Ownership passes to the caller only when every file has opened.
    return multipart.release();
}

void EnvironmentApi::roomVerifyExam(const QList<RoomVerifyFile> &files, qint64 examId, const QString &startDate,
                                    const QString &endDate, CancelToken *cancelToken, Progress onSendProgress,
                                    Done<FaceVerifyResponseModel> done)
{
    const QList<std::pair<QString, QString>> fields{
        {u"examId"_s, QString::number(examId)}, {u"startDate"_s, startDate}, {u"endDate"_s, endDate},
        {u"lightingLevel"_s, u"1"_s},           {u"noiseLevel"_s, u"1"_s},
    };
    // The boundary is random per request and captured by the body builder, so the header and every
    // rebuilt body agree on it.
    const QByteArray boundary = "----exam-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    HttpRequest request{"POST", u"/environment/room-verify-exam"_s};
    request.setHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    // Built afresh for every sending: a re-send after a time-out reopens the
    // files and reads them from their first byte.
    request.multipart = [fields, files, boundary](QString *error) {
        return multipartBody(fields, files, boundary, error);
    };
    request.onSendProgress = std::move(onSendProgress);
    request.limits = HttpLimits::upload();
    call<FaceVerifyResponseModel>(std::move(request), &FaceVerifyResponseModel::fromJson, std::move(done), cancelToken);
}

void EnvironmentApi::connectToExamStream(qint64 examId, qint64 userId, Done<StreamTokenExamResponse> done)
{
    HttpRequest request{"GET", u"/environment/admin/connect/%1/%2"_s.arg(examId).arg(userId)};
    call<StreamTokenExamResponse>(std::move(request), &StreamTokenExamResponse::fromJson, std::move(done));
}

void EnvironmentApi::requestMedia(const RequestMediaDto &dto, Done<Unit> done)
{
    HttpRequest request{"POST", u"/environment/admin/request-media"_s, {}, {}, dto.toJson().toJson()};
    // An empty reader: only success or failure matters, and the body is never read.
    call<Unit>(std::move(request), {}, std::move(done));
}

QUrlQuery EnvironmentApi::buildQuery(const QueryEntries &entries)
{
    QUrlQuery query;
    for (const auto &[key, value] : entries) {
        // Invalid and null values are left out of the query entirely.
        if (!value.isValid() || value.isNull())
            continue;
        // A string list becomes the same key repeated, once per item.
        if (value.typeId() == QMetaType::QStringList) {
            for (const QString &item : value.toStringList())
                query.addQueryItem(key, item);
            continue;
        }
        // Booleans become "true" or "false"; any other value is written using its QVariant string
        // conversion.
        const QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? u"true"_s : u"false"_s)
                                                               : value.toString();
        query.addQueryItem(key, text);
    }
    return query;
}

void EnvironmentApi::getExamReports(qint64 examId, const QueryEntries &query, Done<BaseModel<QList<ReportModel>>> done)
{
    HttpRequest request{"GET", u"/environment/admin/exam/%1/reports"_s.arg(examId), buildQuery(query)};
    request.limits = HttpLimits::recordList();
    // The reader's bound comes from the same query entries that were sent, so it matches the page
    // size the server was asked for.
    call<BaseModel<QList<ReportModel>>>(std::move(request), pageReader<ReportModel>(pageSizeOf(query)), std::move(done),
                                        nullptr, Reading::LongOffUiThread);
}

void EnvironmentApi::getGroupedExamReports(qint64 examId, const QueryEntries &query,
                                           Done<BaseModel<QList<GroupReportModel>>> done)
{
    HttpRequest request{"GET", u"/environment/admin/exam/%1/reports/grouped"_s.arg(examId), buildQuery(query)};
    request.limits = HttpLimits::recordList();
    call<BaseModel<QList<GroupReportModel>>>(std::move(request), pageReader<GroupReportModel>(pageSizeOf(query)),
                                             std::move(done), nullptr, Reading::LongOffUiThread);
}

void EnvironmentApi::acknowledgeReport(const QString &reportId, const QString &notes, Done<ReportModel> done)
{
    // The notes travel in a JSON object body, even when they are empty.
    const QByteArray body = json::OrderedJson::object({{u"notes"_s, notes}}).toJson();
    HttpRequest request{"PATCH",
                        u"/environment/admin/reports/%1/acknowledge"_s.arg(
                            // an id with a slash or a dot segment must not reach another path
                            QString::fromLatin1(QUrl::toPercentEncoding(reportId))),
                        {},
                        {},
                        body};
    call<ReportModel>(std::move(request), &ReportModel::fromJson, std::move(done));
}

void EnvironmentApi::sendExpulsionWarning(const SendExpulsionWarningDto &warning,
                                          Done<SendExpulsionWarningResponseModel> done)
{
    HttpRequest request{"POST", u"/environment/admin/send-expulsion-warning"_s, {}, {}, warning.toJson().toJson()};
    call<SendExpulsionWarningResponseModel>(std::move(request), &SendExpulsionWarningResponseModel::fromJson,
                                            std::move(done));
}

} // namespace exam
