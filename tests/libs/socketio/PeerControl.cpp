/*
 * Drives the external Socket.IO test peer through its local HTTP control API. The constructor
 * reads the control port from the file named by SOCKETIO_PEER_PORT_FILE, creates a server
 * instance, and keeps its id and port; the destructor deletes that instance. Every call goes
 * through request, which blocks while running the event loop until the reply finishes.
 */
#include "PeerControl.h"

#include "Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>

PeerControl::PeerControl(const QJsonObject &options)
{
    QFile file(qEnvironmentVariable("SOCKETIO_PEER_PORT_FILE"));
    // Without the port file the object stays with port 0, so isValid reports false and tests can
    // fail with a clear message.
    if (!file.open(QIODevice::ReadOnly))
        return;
    _controlPort = file.readAll().trimmed().toInt();
    const QJsonObject created = request("POST", QStringLiteral("/servers"), options);
    _id = created.value("id").toString();
    _port = created.value("port").toInt();
}

PeerControl::~PeerControl()
{
    // Only an instance that was actually created is deleted.
    if (!_id.isEmpty())
        request("DELETE", "/servers/" + _id, {});
}

QUrl PeerControl::url(const QString &nsp) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_port).arg(nsp));
}

QJsonObject PeerControl::log()
{
    return request("GET", "/servers/" + _id + "/log", {});
}

QJsonObject PeerControl::post(const QString &route, const QJsonObject &body)
{
    return request("POST", "/servers/" + _id + "/" + route, body);
}

QJsonObject PeerControl::request(const QByteArray &verb, const QString &path, const QJsonObject &body)
{
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_controlPort).arg(path)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = _nam.sendCustomRequest(req, verb, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // A reply that does not finish within waitUntil's limit is aborted, so its body reads empty.
    if (!exam::testing::waitUntil([reply] { return reply->isFinished(); }))
        reply->abort();
    // An empty or unparseable body gives an empty object, which callers see as missing fields
    // (port 0, no id).
    QJsonObject result = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return result;
}
