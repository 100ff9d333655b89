#pragma once

#include "Wait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

// The phone's side of the pairing (tools/phone-standin) run as a process:
// each event it prints is one JSON object, kept in order.
class PhoneStandIn
{
public:
    PhoneStandIn(const QString &token, const QString &jwk, const QStringList &options)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("EXAM_PAIRING_KEY"), jwk);
        _process.setProcessEnvironment(environment);
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        _process.start(QStringLiteral(EXAM_NODE_EXECUTABLE),
                       QStringList{QStringLiteral(EXAM_PHONE_STANDIN), QStringLiteral("--token"), token} + options);
    }

    ~PhoneStandIn()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished();
        }
    }

    PhoneStandIn(const PhoneStandIn &) = delete;
    PhoneStandIn &operator=(const PhoneStandIn &) = delete;

    // Waits until it has ended; its exit code.
    int finish()
    {
        exam::testing::waitUntil([this] { return _process.state() == QProcess::NotRunning; });
        read();
        return _process.exitCode();
    }

    // Waits until an event of that name has come (false when the stand-in
    // ended without it).
    bool waitFor(const QString &name)
    {
        exam::testing::waitUntil([&] { return !event(name).isEmpty() || _process.state() == QProcess::NotRunning; });
        read();
        return !event(name).isEmpty();
    }

    // The first event of that name, or an empty object.
    QJsonObject event(const QString &name) const
    {
        for (const QJsonObject &e : _events) {
            if (e.value(QStringLiteral("event")).toString() == name)
                return e;
        }
        return {};
    }

    QList<QJsonObject> events(const QString &name) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &e : _events) {
            if (e.value(QStringLiteral("event")).toString() == name)
                found.append(e);
        }
        return found;
    }

    QString errorOutput() { return QString::fromUtf8(_process.readAllStandardError()); }

private:
    void read()
    {
        _buffer += _process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = _buffer.indexOf('\n')) >= 0) {
            _events.append(QJsonDocument::fromJson(_buffer.left(end)).object());
            _buffer.remove(0, end + 1);
        }
    }

    QProcess _process;
    QByteArray _buffer;
    QList<QJsonObject> _events;
};
