/*
 * Runs the exam service as a node child process and drives its admin interface over HTTP, blocking
 * the caller while the event loop keeps turning. start must succeed first: it launches the server
 * on a free port and reads the admin URL from the file the server writes. call, fetch and
 * signedInWorld all depend on that URL or on URLs the service returns. Every wait here goes
 * through waitFor, and the destructor stops the process.
 */
#include "LocalExamService.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace exam::bench {

// Polls every 5 ms, running an event loop in between so replies and timers progress; the final
// check means a condition met right at the deadline still returns true.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

LocalExamService::~LocalExamService()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    // Asks the process to end first and kills it only if it has not exited within 5 seconds.
    _process.terminate();
    if (!_process.waitForFinished(5000))
        _process.kill();
}

bool LocalExamService::start(const QString &serviceDir, const QString &stateDir)
{
    const QString infoFile = stateDir + u"/service.json"_s;
    _infoFile = infoFile;
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.setStandardOutputFile(QProcess::nullDevice());
    // Port 0 lets the service pick a free port; it reports its URLs through the port file, which
    // is why start waits for that file to appear.
    _process.start(QStringLiteral(NODE_EXECUTABLE), {serviceDir + u"/server.js"_s, u"--host"_s, u"127.0.0.1"_s,
                                                     u"--port"_s, u"0"_s, u"--port-file"_s, infoFile});
    if (!_process.waitForStarted(10000) || !waitFor([&] { return QFile::exists(infoFile); }, 15000))
        return false;
    QFile file(infoFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    _adminUrl = QJsonDocument::fromJson(file.readAll()).object().value(u"adminUrl"_s).toString();
    return !_adminUrl.isEmpty();
}

QJsonValue LocalExamService::call(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    QNetworkRequest request(QUrl(_adminUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply *reply = _manager.sendCustomRequest(request, method,
                                                      QJsonDocument(body).toJson(QJsonDocument::Compact));
    // If the reply is unfinished or not JSON, fromJson yields a null document and the caller gets
    // an empty object.
    waitFor([reply] { return reply->isFinished(); }, 60000);
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    return answer.isArray() ? QJsonValue(answer.array()) : QJsonValue(answer.object());
}

QByteArray LocalExamService::fetch(const QString &url, const QString &token)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = _manager.get(request);
    // The body is returned raw, unparsed, so callers can measure its size or decode it themselves.
    waitFor([reply] { return reply->isFinished(); }, 120000);
    QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

LocalExamService::SignedInWorld LocalExamService::signedInWorld(const QString &identifier)
{
    const QJsonObject world = call("POST", QStringLiteral("sessions")).toObject();
    SignedInWorld signedIn{
        world.value(QStringLiteral("id")).toString(), world.value(QStringLiteral("baseUrl")).toString(), {}};
    // Without a world id no token is requested, leaving accessToken empty for the caller to
    // detect.
    if (signedIn.id.isEmpty())
        return signedIn;
    signedIn.accessToken = call("POST", QStringLiteral("sessions/%1/tokens").arg(signedIn.id),
                                {{QStringLiteral("identifier"), identifier}})
                               .toObject()
                               .value(QStringLiteral("accessToken"))
                               .toString();
    return signedIn;
}

} // namespace exam::bench
