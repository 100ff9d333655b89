#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// The control interface of the fake LiveKit server the fixture started.
class FakeLiveKit
{
public:
    FakeLiveKit();
    QUrl url() const { return _base; }
    QUrl roomUrl() const;
    QString token(const QString &room, const QString &identity, const QString &name = {}, const QString &metadata = {},
                  const QString &ttl = QStringLiteral("10m"));
    QJsonArray log();
    // Events of one kind, optionally for one identity.
    QJsonArray events(const QString &kind, const QString &identity = {});
    QJsonArray rooms();
    QJsonObject track(const QString &room, const QString &identity, const QString &source);
    // While the server is down (/control/down): the identities whose
    // connections wait for it, one per connection (empty until read).
    QStringList waiting();
    int post(const QString &path, const QJsonObject &body);

private:
    QByteArray get(const QString &pathAndQuery);
    QUrl _base;
};
