/*
 * Runs a test's own session of the local exam service through its admin HTTP API. The constructor
 * reads the admin URL from an info file and opens a session, and the destructor deletes it. Every
 * admin request goes through fetch, which blocks until the reply finishes; call then parses the
 * answer as a JSON array or object. The log queries build on one another: log, then requests
 * without HEAD probes, then requestsTo and the helpers over it. callApi instead targets the
 * session's API base URL, carrying a user's bearer token and returning the status together with
 * the body.
 */
#include "ExamService.h"

#include "Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace exam::testing {

namespace {

// An empty environment variable counts as unset, so the compiled-in path is used.
QString infoFile()
{
    const QString fromEnvironment = qEnvironmentVariable("EXAM_SERVICE_INFO");
    return fromEnvironment.isEmpty() ? QStringLiteral(EXAM_SERVICE_INFO_FILE) : fromEnvironment;
}

} // namespace

ExamService::ExamService()
{
    QFile file(infoFile());
    // On failure no session is opened: _id stays empty, so isReady() answers false and the
    // destructor sends nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the exam service fixture is not running (no " << file.fileName().toStdString() << ")";
        return;
    }
    // Admin paths are appended straight to this URL with no slash added. A missing key leaves it
    // empty.
    _adminUrl = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("adminUrl")).toString();
    const QJsonObject session = call("POST", QStringLiteral("sessions")).toObject();
    _id = session.value(QStringLiteral("id")).toString();
    _baseUrl = session.value(QStringLiteral("baseUrl")).toString();
    if (_id.isEmpty())
        ADD_FAILURE() << "the exam service did not open a session";
}

ExamService::~ExamService()
{
    // Only a session that was actually opened is deleted.
    if (!_id.isEmpty())
        call("DELETE", QStringLiteral("sessions/") + _id);
}

QJsonArray ExamService::setModels(const QJsonArray &models)
{
    return call("POST", QStringLiteral("sessions/%1/models").arg(_id), {{QStringLiteral("models"), models}}).toArray();
}

QJsonObject ExamService::seedExams(int count)
{
    return call("POST", QStringLiteral("sessions/%1/exams").arg(_id), {{QStringLiteral("count"), count}}).toObject();
}

QJsonValue ExamService::call(const QByteArray &method, const QString &path, const QJsonObject &body) const
{
    // An empty or non-JSON answer gives a null value, whose toArray() or toObject() is empty.
    const QJsonDocument document = QJsonDocument::fromJson(fetch(method, path, body));
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return {};
}

QByteArray ExamService::fetch(const QByteArray &method, const QString &path, const QJsonObject &body) const
{
    QNetworkRequest request(QUrl(_adminUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // sendCustomRequest lets any verb, DELETE included, carry a body. Without a body the payload
    // is "{}".
    QNetworkReply *reply = _manager.sendCustomRequest(request, method,
                                                      QJsonDocument(body).toJson(QJsonDocument::Compact));
    // After a timeout the failure is recorded and the reply aborted, but whatever bytes arrived
    // are still read and returned.
    if (!waitUntil([reply] { return reply->isFinished(); })) {
        ADD_FAILURE() << "the exam service did not answer " << method.toStdString() << " " << path.toStdString();
        reply->abort();
    }
    QByteArray answer = reply->readAll();
    // Deletion is deferred to the event loop rather than done at once.
    reply->deleteLater();
    return answer;
}

QJsonObject ExamService::callApi(const QByteArray &method, const QString &path, const QString &accessToken,
                                 const QJsonObject &body) const
{
    QNetworkRequest request(QUrl(_baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    QNetworkReply *reply = _manager.sendCustomRequest(request, method,
                                                      QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!waitUntil([reply] { return reply->isFinished(); })) {
        ADD_FAILURE() << "the exam service did not answer " << method.toStdString() << " " << path.toStdString();
        reply->abort();
    }
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    // Without an HTTP answer the attribute is invalid, so the status reads 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    // Array answers stay arrays; any other answer, non-JSON included, becomes an object, possibly
    // {}.
    return {{QStringLiteral("status"), status},
            {QStringLiteral("body"), answer.isArray() ? QJsonValue(answer.array()) : QJsonValue(answer.object())}};
}

QJsonArray ExamService::log() const
{
    return call("GET", QStringLiteral("sessions/%1/log").arg(_id)).toArray();
}

QJsonArray ExamService::requests() const
{
    const QJsonArray entries = log();
    QJsonArray result;
    // HEAD entries are the reachability probes and are left out.
    for (const QJsonValue entry : entries)
        if (entry[QStringLiteral("method")].toString() != QLatin1String("HEAD"))
            result.append(entry);
    return result;
}

QJsonArray ExamService::requestsTo(const QString &pathPrefix) const
{
    const QJsonArray entries = requests();
    QJsonArray matching;
    for (const QJsonValue entry : entries)
        if (entry[QStringLiteral("path")].toString().startsWith(pathPrefix))
            matching.append(entry);
    return matching;
}

QStringList ExamService::deviceReportTypes() const
{
    QStringList types;
    for (const QJsonValue request : requestsTo(QStringLiteral("/environment/user/reports"))) {
        // The body is logged as base64 and decoded before parsing. A body without "type" gives an
        // empty string in its place.
        const QByteArray body = QByteArray::fromBase64(request[QStringLiteral("rawBody")].toString().toLatin1());
        types.append(QJsonDocument::fromJson(body)[QStringLiteral("type")].toString().toUpper());
    }
    return types;
}

int ExamService::environmentSocketConnects() const
{
    int count = 0;
    for (const QJsonValue entry : environment("GET", QStringLiteral("socket-log")).toArray())
        count += entry[QStringLiteral("type")] == QStringLiteral("connect");
    return count;
}

QStringList ExamService::requestPaths() const
{
    const QJsonArray entries = requests();
    QStringList paths;
    for (const QJsonValue entry : entries)
        paths.append(entry[QStringLiteral("path")].toString());
    return paths;
}

void ExamService::clearLog()
{
    call("DELETE", QStringLiteral("sessions/%1/log").arg(_id));
}

void ExamService::addScenario(const QJsonObject &scenario)
{
    call("POST", QStringLiteral("sessions/%1/scenarios").arg(_id), scenario);
}

void ExamService::clearScenarios()
{
    call("DELETE", QStringLiteral("sessions/%1/scenarios").arg(_id));
}

void ExamService::reset()
{
    call("POST", QStringLiteral("sessions/%1/reset").arg(_id));
}

QJsonObject ExamService::issueTokens(const QString &identifier)
{
    return call("POST", QStringLiteral("sessions/%1/tokens").arg(_id), {{QStringLiteral("identifier"), identifier}})
        .toObject();
}

QString ExamService::lastCode() const
{
    const QJsonArray entries = log();
    // Walks from the newest entry back, so the latest code wins. For entries with codes "111",
    // none, "222", it returns "222".
    for (auto it = entries.end(); it != entries.begin();) {
        --it;
        // Entries without a code give an empty string and are passed over. An empty result means
        // no code was sent.
        QString code = (*it)[QStringLiteral("code")].toString();
        if (!code.isEmpty())
            return code;
    }
    return {};
}

QStringList ExamService::headerValues(const QJsonObject &entry, const QString &name)
{
    const QJsonArray pairs = entry.value(QStringLiteral("headers")).toArray();
    QStringList values;
    for (const QJsonValue pair : pairs)
        if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            values.append(pair[1].toString());
    return values;
}

} // namespace exam::testing
