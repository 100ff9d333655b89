/*
 * Adapts the callback-based REST client to the repository interface. Each method passes its
 * arguments to the client, often after shaping them into local date texts, query entries or a
 * request body. It also hands the client a callback that turns the HTTP result into the
 * repository's own reply. Most replies go through folded, which yields the value or a failure text
 * and logs only when given an operation name. deliverUserReport keeps the HTTP status,
 * getStreamExam passes the server's parsed error body, and acknowledgeReport first checks that the
 * answer concerns the requested report.
 */
#include "features/environment/data/EnvironmentRepositoryImpl.h"

#include "core/logging/Logger.h"
#include "shared/http/HttpReply.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Folds the client's answer into a failure text or the value; `logAs`
// names the operation in the error log when the failure is logged.
template<typename T>
EnvironmentApi::Done<T> folded(EnvironmentRepository::Reply<T> reply, const QString &logAs = {})
{
    // The callback moves the reply in and copies logAs; a success forwards the right value, and a
    // failure forwards only the error's text.
    return [reply = std::move(reply), logAs](const Either<HttpError, T> &result) {
        if (result.isRight()) {
            reply(success(result.right()));
            return;
        }
        const QString text = result.left().text();
        // An empty logAs means no log line, so generateExamKeys, roomVerifyExam,
        // connectToExamStream and requestMedia hand failures to the caller unlogged.
        if (!logAs.isEmpty())
            logger().error(logAs, text);
        reply(failure<T>(text));
    };
}

// An absent number becomes an invalid QVariant, the same value the queries below use for every
// filter they leave unset.
QVariant optionalNumber(std::optional<qint64> value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

EnvironmentRepositoryImpl::EnvironmentRepositoryImpl(EnvironmentApi *api, QObject *parent)
    : EnvironmentRepository(parent)
    , _api(api)
{
    // Making the repository the client's QObject parent means Qt deletes the client with it; api
    // must be non-null, as it is dereferenced here.
    _api->setParent(this);
}

QString EnvironmentRepositoryImpl::localDateText(const QDateTime &date)
{
    // The date is converted to local time first, so a UTC input is shifted by the local offset;
    // milliseconds are always three digits and no offset is appended.
    return date.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

ErrorModel EnvironmentRepositoryImpl::errorModelOf(const HttpError &error)
{
    // Only a BadResponse that carries a response can hold a server error body; every other kind
    // falls back to a model built from the error text. So does a body that is not a JSON object or
    // does not read as an ErrorModel.
    if (error.kind == HttpError::Kind::BadResponse && error.response) {
        const QJsonDocument body = QJsonDocument::fromJson(error.response->body);
        if (body.isObject()) {
            auto read = ErrorModel::fromJson(body.object());
            if (read.isRight())
                return read.right();
        }
    }
    return ErrorModel::fromMessage(error.text());
}

void EnvironmentRepositoryImpl::createUserReport(const CreateDeviceReportDto &report, Reply<ReportModel> reply)
{
    // Sends an empty idempotency key, unlike deliverUserReport, and reports failures as text only.
    _api->createUserReport(report, {}, folded(std::move(reply), u"Failed to create the device report"_s));
}

void EnvironmentRepositoryImpl::deliverUserReport(const CreateDeviceReportDto &report, const QString &idempotencyKey,
                                                  DeliveryReply reply)
{
    // Unlike folded, a failure keeps the HTTP status next to the text in a DeliveryFailure and is
    // always logged.
    _api->createUserReport(report, idempotencyKey,
                           [reply = std::move(reply)](const Either<HttpError, ReportModel> &result) {
                               if (result.isRight()) {
                                   reply(Either<DeliveryFailure, ReportModel>::right(result.right()));
                                   return;
                               }
                               const QString text = result.left().text();
                               logger().error(u"Failed to create the device report"_s, text);
                               reply(Either<DeliveryFailure, ReportModel>::left({text, result.left().status()}));
                           });
}

void EnvironmentRepositoryImpl::generateExamKeys(qint64 examId, Reply<GenKeysResponseModel> reply)
{
    _api->generateExamKeys(examId, folded(std::move(reply)));
}

void EnvironmentRepositoryImpl::getStreamExam(qint64 examId,
                                              std::function<void(const Either<ErrorModel, StreamExamResponse> &)> reply)
{
    // The failure is logged with its text, but the caller receives the structured ErrorModel from
    // errorModelOf.
    _api->getStreamExam(examId, [reply = std::move(reply)](const Either<HttpError, StreamExamResponse> &result) {
        if (result.isRight()) {
            reply(Either<ErrorModel, StreamExamResponse>::right(result.right()));
            return;
        }
        logger().error(u"Failed to get the live-room credentials"_s, result.left().text());
        reply(Either<ErrorModel, StreamExamResponse>::left(errorModelOf(result.left())));
    });
}

void EnvironmentRepositoryImpl::roomVerifyExam(qint64 examId, const QDateTime &startDate, const QDateTime &endDate,
                                               const QList<RoomVerifyFile> &files, CancelToken *cancelToken,
                                               Progress onSendProgress, Reply<FaceVerifyResponseModel> reply)
{
    // The client takes the files first; both dates go as local-time texts without a zone.
    _api->roomVerifyExam(files, examId, localDateText(startDate), localDateText(endDate), cancelToken,
                         std::move(onSendProgress), folded(std::move(reply)));
}

void EnvironmentRepositoryImpl::connectToExamStream(qint64 examId, qint64 userId, Reply<StreamTokenExamResponse> reply)
{
    _api->connectToExamStream(examId, userId, folded(std::move(reply)));
}

void EnvironmentRepositoryImpl::requestMedia(qint64 examId, qint64 studentId, RequestMediaType type, Reply<Unit> reply)
{
    _api->requestMedia(RequestMediaDto{type, studentId, examId}, folded(std::move(reply)));
}

// The page-size argument is unnamed and ignored; the query always asks for 10 entries per page.
void EnvironmentRepositoryImpl::getExamReports(qint64 examId, qint64 page, qint64,
                                               const QList<ReportSeverity> &severities, std::optional<qint64> studentId,
                                               Reply<BaseModel<QList<ReportModel>>> reply)
{
    QStringList severityTexts;
    // Each severity is sent as its enum name in lower case; an empty list sends no severity filter
    // at all rather than an empty list.
    for (ReportSeverity severity : severities)
        severityTexts.append(enumName(severity).toLower());
    const EnvironmentApi::QueryEntries query{
        {u"studentId"_s, optionalNumber(studentId)},
        {u"acknowledged"_s, QVariant()},
        {u"resolved"_s, QVariant()},
        {u"severity"_s, severityTexts.isEmpty() ? QVariant() : QVariant(severityTexts)},
        {u"source"_s, QVariant()},
        {u"pageSize"_s, 10},
        {u"page"_s, page},
    };
    _api->getExamReports(examId, query, folded(std::move(reply), u"Failed to load the exam reports"_s));
}

void EnvironmentRepositoryImpl::getGroupedExamReports(qint64 examId, const QString &groupBy, qint64 page, qint64,
                                                      std::optional<qint64> studentId,
                                                      Reply<BaseModel<QList<GroupReportModel>>> reply)
{
    // groupBy is sent as given; every other filter but studentId stays unset, and the page size is
    // again fixed at 10.
    const EnvironmentApi::QueryEntries query{
        {u"groupBy"_s, groupBy},
        {u"studentId"_s, optionalNumber(studentId)},
        {u"acknowledged"_s, QVariant()},
        {u"resolved"_s, QVariant()},
        {u"severity"_s, QVariant()},
        {u"source"_s, QVariant()},
        {u"type"_s, QVariant()},
        {u"dateFormat"_s, QVariant()},
        {u"startDate"_s, QVariant()},
        {u"endDate"_s, QVariant()},
        {u"page"_s, page},
        {u"pageSize"_s, 10},
        {u"includeReports"_s, QVariant()},
    };
    _api->getGroupedExamReports(examId, query, folded(std::move(reply), u"Failed to load the grouped exam reports"_s));
}

void EnvironmentRepositoryImpl::acknowledgeReport(const QString &reportId, Reply<ReportModel> reply)
{
    const QString logAs = u"Failed to acknowledge the report"_s;
    // The second argument is an empty QString.
    _api->acknowledgeReport(reportId, QString(),
                            [reportId, logAs, reply = std::move(reply)](const Either<HttpError, ReportModel> &result) {
                                // The answer stands for the report acknowledged: one about another
                                // report (or none) would put that record in the requested one's
                                // place, so the console cannot use it.
                                if (result.isRight() && result.right().id != reportId) {
                                    // The answer's id is optional, so an answer without one is
                                    // logged as "(none)".
                                    logger().error(logAs, u"the answer is about report \"%1\", not \"%2\""_s.arg(
                                                              result.right().id.value_or(u"(none)"_s), reportId));
                                    // The caller gets the generic unreadable-answer failure text,
                                    // not the mismatching record.
                                    reply(failure<ReportModel>(HttpReply::unreadableAnswer()));
                                    return;
                                }
                                // A matching answer or an HTTP error takes the common path; folded
                                // is built per call from a copy of the reply and logs under the
                                // same operation name.
                                folded(reply, logAs)(result);
                            });
}

void EnvironmentRepositoryImpl::sendExpulsionWarning(const SendExpulsionWarningDto &warning,
                                                     Reply<SendExpulsionWarningResponseModel> reply)
{
    _api->sendExpulsionWarning(warning, folded(std::move(reply), u"Failed to send the warning or expulsion"_s));
}

} // namespace exam
