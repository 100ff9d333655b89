/*
 * Drives the fake LiveKit server's HTTP control interface for tests. The constructor reads the
 * server's port from a file in the directory named by LIVEROOM_FAKE_DIR. Each query sends a
 * request and blocks in waitUntil, which keeps events running, until the reply finishes. events(),
 * track() and waiting() filter the JSON arrays of the log, room and waiting-list answers, while
 * post() returns only the HTTP status.
 */
#include "FakeLiveKit.h"

#include "Wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// If the reply does not finish in time it is aborted, and whatever body arrived is returned,
// possibly empty. The status is 0 when no HTTP status was received.
QByteArray waitFor(QNetworkReply *reply, int *status = nullptr)
{
    if (!exam::testing::waitUntil([reply] { return reply->isFinished(); }))
        reply->abort();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

QNetworkAccessManager &network()
{
    // A function-local static, created on first use and shared by every FakeLiveKit. The proxy is
    // turned off on each call so requests go straight to the server.
    static QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    return manager;
}

} // namespace

FakeLiveKit::FakeLiveKit()
{
    // The file holds the port as text; surrounding whitespace is trimmed before it goes into the
    // base URL.
    QFile portFile(qEnvironmentVariable("LIVEROOM_FAKE_DIR") + QStringLiteral("/port"));
    portFile.open(QIODevice::ReadOnly);
    _base = QUrl(QStringLiteral("http://192.0.2.1:%1").arg(QString::fromUtf8(portFile.readAll()).trimmed()));
}

QUrl FakeLiveKit::roomUrl() const
{
    QUrl url = _base;
    // Same host and port as the control URL, with only the scheme changed to ws.
    url.setScheme(QStringLiteral("ws"));
    return url;
}

QByteArray FakeLiveKit::get(const QString &pathAndQuery)
{
    // Paths resolve against the base, so an absolute path such as /control/log replaces any path
    // the base has.
    return waitFor(network().get(QNetworkRequest(_base.resolved(QUrl(pathAndQuery)))));
}

QString FakeLiveKit::token(const QString &room, const QString &identity, const QString &name, const QString &metadata,
                           const QString &ttl)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("room"), room);
    q.addQueryItem(QStringLiteral("identity"), identity);
    q.addQueryItem(QStringLiteral("name"), name);
    q.addQueryItem(QStringLiteral("metadata"), metadata);
    q.addQueryItem(QStringLiteral("ttl"), ttl);
    // Parameters are fully percent-encoded. The result is empty if the reply is not JSON or has no
    // token field.
    const auto doc = QJsonDocument::fromJson(get(QStringLiteral("/control/token?") + q.toString(QUrl::FullyEncoded)));
    return doc.object().value(u"token").toString();
}

QJsonArray FakeLiveKit::log()
{
    return QJsonDocument::fromJson(get(QStringLiteral("/control/log"))).array();
}

QJsonArray FakeLiveKit::events(const QString &kind, const QString &identity)
{
    QJsonArray out;
    for (const auto &v : log()) {
        const auto e = v.toObject();
        // An empty identity matches every event of the given kind.
        if (e.value(u"event").toString() == kind && (identity.isEmpty() || e.value(u"identity").toString() == identity))
            out << e;
    }
    return out;
}

QJsonArray FakeLiveKit::rooms()
{
    return QJsonDocument::fromJson(get(QStringLiteral("/control/rooms"))).array();
}

// Walks rooms, then their participants, then their tracks, and returns the first track with that
// source. It returns an empty object when nothing matches at any level.
QJsonObject FakeLiveKit::track(const QString &room, const QString &identity, const QString &source)
{
    for (const auto &r : rooms()) {
        if (r.toObject().value(u"name").toString() != room)
            continue;
        for (const auto &p : r.toObject().value(u"participants").toArray()) {
            if (p.toObject().value(u"identity").toString() != identity)
                continue;
            for (const auto &t : p.toObject().value(u"tracks").toArray())
                if (t.toObject().value(u"source").toString() == source)
                    return t.toObject();
        }
    }
    return {};
}

QStringList FakeLiveKit::waiting()
{
    QStringList identities;
    for (const auto &identity : QJsonDocument::fromJson(get(QStringLiteral("/control/waiting"))).array())
        identities << identity.toString();
    return identities;
}

int FakeLiveKit::post(const QString &path, const QJsonObject &body)
{
    QNetworkRequest request(_base.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    int status = 0;
    // The reply body is discarded, and the status stays 0 when none came back, for example after a
    // timeout.
    waitFor(network().post(request, QJsonDocument(body).toJson()), &status);
    return status;
}
