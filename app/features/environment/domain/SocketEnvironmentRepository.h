#pragma once

#include "features/environment/data/GenKeyModel.h"
#include "features/environment/data/ReportModel.h"
#include "features/environment/data/RequestMediaModel.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"

#include <QJsonValue>
#include <QObject>

#include <functional>

namespace exam::environment {

// The proctoring session's real-time channel: one Socket.IO socket on the
// "/environment" namespace. Handlers run on the UI event loop.
class SocketEnvironmentRepository : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the socket once per object; `started` runs when the connection
    // has been started (not established), also after a set-up failure.
    virtual void connect(std::function<void()> started = {}) = 0;
    virtual void disconnect() = 0;
    virtual bool hasSocket() const = 0;
    // The current socket's number, to tell one socket from the next: every
    // socket of the process gets a new one, never reused; 0 without a socket.
    virtual quint64 socketId() const = 0;
    virtual void joinExam(qint64 examId) = 0;

    // Registration needs a socket; each call adds a handler.
    virtual void on(const QString &event, std::function<void(const QJsonValue &)> handler) = 0;
    virtual void onExamWarning(std::function<void(const SendExpulsionWarningResponseModel &)> handler) = 0;
    virtual void onExamExpulsion(std::function<void(const SendExpulsionWarningResponseModel &)> handler) = 0;
    virtual void examNodeReport(std::function<void(const ReportModel &)> handler) = 0;
    virtual void examGenKey(std::function<void(const GenKeyModel &)> handler) = 0;
    virtual void onRequestMedia(std::function<void(const RequestMediaModel &)> handler) = 0;
    virtual void onPing(std::function<void()> handler) = 0;
    virtual void onUserConnected(std::function<void()> handler) = 0;
    virtual void onUserError(std::function<void(const QString &)> handler) = 0;
    virtual void onUserDisconnected(std::function<void()> handler) = 0;
    // False when there is no socket to register on.
    virtual bool onReconnect(std::function<void()> handler) = 0;
};

} // namespace exam::environment
