#include "features/exam/data/ExamApi.h"

#include <QJsonDocument>

namespace exam {

namespace {

// The body as JSON; an empty or null body counts as a failure.
Result<QJsonValue> bodyOf(const HttpResult &result)
{
    if (result.isLeft())
        return failure<QJsonValue>(result.left().text());
    QJsonParseError error{};
    const QByteArray body = result.right().body;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (body.trimmed().isEmpty() || body.trimmed() == "null")
        return failure<QJsonValue>(QStringLiteral("The exam service sent an empty answer"));
    if (error.error != QJsonParseError::NoError)
        return failure<QJsonValue>(QStringLiteral("The exam service's answer is not JSON: %1").arg(error.errorString()));
    return success(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}

} // namespace

void ExamApi::getExams(QObject *context, Done<QList<ExamModel>> done)
{
    if (!_client) {
        done(failure<QList<ExamModel>>(QStringLiteral("The HTTP client is gone")));
        return;
    }
    HttpRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/exam");
    _client->send(request, context, [done](const HttpResult &result) {
        const Result<QJsonValue> body = bodyOf(result);
        done(body.isLeft() ? failure<QList<ExamModel>>(body.left()) : ExamModel::listFromJson(body.right()));
    });
}

void ExamApi::startExam(qint64 examId, QObject *context, Done<ExamModel> done)
{
    if (!_client) {
        done(failure<ExamModel>(QStringLiteral("The HTTP client is gone")));
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/exam/%1/start").arg(examId);
    _client->send(request, context, [done](const HttpResult &result) {
        const Result<QJsonValue> body = bodyOf(result);
        if (body.isLeft())
            return done(failure<ExamModel>(body.left()));
        done(readObjectValue<ExamModel>(body.right(), QStringLiteral("ExamModel"), &ExamModel::fromJson));
    });
}

} // namespace exam
