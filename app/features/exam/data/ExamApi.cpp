/*
 * Sends the exam list and exam start requests through the HTTP client and turns each reply into a
 * Result passed to the caller's callback.
 */
#include "features/exam/data/ExamApi.h"

#include "shared/http/HttpReply.h"

#include <QPointer>

namespace exam {

void ExamApi::getExams(QObject *context, Done<QList<ExamModel>> done)
{
    // The client is held through a QPointer. Once the client is destroyed, the call fails at once
    // with the cancel error's text and sends nothing.
    if (!_client) {
        done(failure<QList<ExamModel>>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    HttpRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/exam");
    // The list request alone carries the exam-list limits; the start request keeps the default
    // limits.
    request.limits = HttpLimits::examList();
    QPointer<QObject> receiver(context);
    // The list is decoded by decodeListInBackground. The receiver is passed as a QPointer, which
    // becomes null if the context is destroyed before decoding finishes.
    _client->send(std::move(request), context, [receiver, done = std::move(done)](const HttpResult &result) {
        HttpReply::decodeListInBackground<ExamModel>(
            result, receiver, &ExamModel::fromJson,
            [done](const HttpReply::Decoded<QList<ExamModel>> &list) { done(HttpReply::toResult(list)); });
    });
}

void ExamApi::startExam(qint64 examId, QObject *context, Done<ExamModel> done)
{
    if (!_client) {
        done(failure<ExamModel>(HttpError::of(HttpError::Kind::Cancel).text()));
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/exam/%1/start").arg(examId);
    // The single exam of the start reply is decoded directly inside the reply callback.
    _client->send(std::move(request), context, [done = std::move(done)](const HttpResult &result) {
        done(HttpReply::toResult(HttpReply::decode<ExamModel>(result, &ExamModel::fromJson)));
    });
}

} // namespace exam
