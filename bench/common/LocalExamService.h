#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>

#include <functional>

namespace exam::bench {

// Runs the event loop until `condition` holds or `ms` have passed; whether it
// holds.
bool waitFor(const std::function<bool()> &condition, int ms);

// The exam service on a free loopback port, for as long as the object lives.
class LocalExamService
{
public:
    LocalExamService() = default;
    LocalExamService(const LocalExamService &) = delete;
    LocalExamService &operator=(const LocalExamService &) = delete;
    ~LocalExamService();

    // Starts the service in `serviceDir`, keeping its port file in `stateDir`.
    bool start(const QString &serviceDir, const QString &stateDir);

    // The service's start-up file (adminUrl, baseUrl of its default world).
    QString infoFile() const { return _infoFile; }

    // An answer of the service's admin side: its object, or its array.
    QJsonValue call(const QByteArray &method, const QString &path, const QJsonObject &body = {});

    // The body of an answer of the service's REST side.
    QByteArray fetch(const QString &url, const QString &token);

    // A world of its own with `identifier` signed in; empty fields when the
    // service gave none.
    struct SignedInWorld
    {
        QString id;
        QString baseUrl;
        QString accessToken;
    };
    SignedInWorld signedInWorld(const QString &identifier);

private:
    QProcess _process;
    QNetworkAccessManager _manager;
    QString _adminUrl;
    QString _infoFile;
};

} // namespace exam::bench
