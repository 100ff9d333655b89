#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>

namespace exam::testing {

// One isolated world of the local exam service (started by the CTest
// fixture): its own users, codes, tokens, request log and scenarios, so that
// tests may run side by side. The world goes when the object goes.
class ExamService
{
public:
    static inline const QString demoIdentifier = QStringLiteral("1234567890");
    static inline const QString passwordIdentifier = QStringLiteral("2234567890");

    ExamService();
    ~ExamService();

    bool isReady() const { return !_id.isEmpty(); }
    // The world's API base URL, ending with a slash.
    QString baseUrl() const { return _baseUrl; }

    // Every request the world received, oldest first: method, path (below
    // the API root), query, headers (name/value pairs as sent), body, status.
    QJsonArray log() const;
    // The same, without the reachability probes.
    QJsonArray requests() const;
    // The requests whose path (below the API root) starts with `pathPrefix`.
    QJsonArray requestsTo(const QString &pathPrefix) const;
    // The path of each request, oldest first.
    QStringList requestPaths() const;
    void clearLog();
    // {path, method?, status?, body?, delayMs?, drop?, times?}: answer the
    // route differently (for the first `times` calls when given); `drop`
    // closes the connection without an answer; with {fault} as a broken
    // server would (tools/exam-service/faults.js).
    void addScenario(const QJsonObject &scenario);
    void clearScenarios();
    void reset();
    // A fresh token pair for a seeded user, as a login would issue.
    QJsonObject issueTokens(const QString &identifier);
    // Replaces the world's model list: each entry {name, file} (a file on
    // disk) or {name, size, seed} (deterministic bytes); "sha1" replaces the
    // listed digest (null leaves it out). Answers the list as served.
    QJsonArray setModels(const QJsonArray &models);
    // Seeds the world's catalogue with `count` exams in the demo's mix (a
    // quarter each under way, upcoming, finished, with an ended attempt);
    // reset() brings back the demo exams. Answers {exams} or the error.
    QJsonObject seedExams(int count);
    // The offsite listener, another origin than the service's:
    // {baseUrl} of this world there, and {requests} it received.
    QJsonObject offsite() const { return call("GET", QStringLiteral("sessions/%1/offsite").arg(_id)).toObject(); }
    // The last one-time code the world sent.
    QString lastCode() const;

    // The proctoring session's admin paths ("environment/<what>"): socket
    // log, emit, kick, silence, reject-auth, gen-keys, reports.
    QJsonValue environment(const QByteArray &method, const QString &what, const QJsonObject &body = {}) const
    {
        return call(method, QStringLiteral("sessions/%1/environment/%2").arg(_id, what), body);
    }

    // The files of the room uploads the world received, oldest first:
    // {filename, contentType, size}; the bytes of one by its index.
    QJsonArray roomVideos() const { return environment("GET", QStringLiteral("room-videos")).toArray(); }
    QByteArray roomVideo(int index) const
    {
        return fetch("GET", QStringLiteral("sessions/%1/environment/room-videos/%2").arg(_id).arg(index));
    }

    // The types of the device reports the world received, upper-cased, in order.
    QStringList deviceReportTypes() const;
    // How many times a client's environment socket connected.
    int environmentSocketConnects() const;

    // The assistant's admin paths ("assistant/<what>"): socket log, emit,
    // answer (how the next answers stream), bots, drop, reject-auth.
    QJsonValue assistant(const QByteArray &method, const QString &what, const QJsonObject &body = {}) const
    {
        return call(method, QStringLiteral("sessions/%1/assistant/%2").arg(_id, what), body);
    }

    // A request to the world's API (path below its root, without the
    // leading slash) as a signed-in user's client sends it, with that user's
    // access token: {status, body}.
    QJsonObject callApi(const QByteArray &method, const QString &path, const QString &accessToken,
                        const QJsonObject &body = {}) const;

    static QStringList headerValues(const QJsonObject &entry, const QString &name);

private:
    QJsonValue call(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const;
    // The answer's bytes as they came.
    QByteArray fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const;

    mutable QNetworkAccessManager _manager;
    QString _adminUrl;
    QString _id;
    QString _baseUrl;
};

} // namespace exam::testing
