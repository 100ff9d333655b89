#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

// One Socket.IO server instance of the test peer (tools/socketio-peer), made
// through the peer's control API for one test and deleted after it.
class PeerControl
{
public:
    // Creates an instance; options as the peer's POST /servers takes them.
    explicit PeerControl(const QJsonObject &options = {});
    ~PeerControl();

    bool isValid() const { return _port > 0; }
    int port() const { return _port; }
    QUrl url(const QString &nsp = QStringLiteral("/test")) const;

    QJsonObject log();
    QJsonObject post(const QString &route, const QJsonObject &body = {});

private:
    QJsonObject request(const QByteArray &verb, const QString &path, const QJsonObject &body);

    QNetworkAccessManager _nam;
    int _controlPort = 0;
    QString _id;
    int _port = 0;
};
