#pragma once

#include "core/storage/TokenStore.h"
#include "features/environment/domain/SocketEnvironmentRepository.h"
#include "shared/socket/SocketChannel.h"
#include "socketio/SocketIoClient.h"
#include "socketio/TimerFactory.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace exam::environment {

// The "/environment" socket; its connection, retry and token refresh are
// the SocketChannel's.
//
// Inbound events above 64 KiB are dropped (the client logs their name and
// size); payloads are never logged, only their event name, size and the
// reason they could not be read.
class SocketEnvironmentRepositoryImpl : public SocketEnvironmentRepository
{
    Q_OBJECT
public:
    // `baseUrl` is the API base URL (ending with a slash).
    // `timers` runs the socket's waits (features/environment/data/ClockTimerFactory.h).
    SocketEnvironmentRepositoryImpl(QUrl baseUrl, TokenStore *tokens, std::shared_ptr<socketio::TimerFactory> timers,
                                    QObject *parent = nullptr);
    ~SocketEnvironmentRepositoryImpl() override;

    void connect(std::function<void()> started = {}) override;
    void disconnect() override;
    bool hasSocket() const override { return _channel.socket() != nullptr; }
    quint64 socketId() const override { return _channel.socket() ? _socketId : 0; }
    void joinExam(qint64 examId) override;

    void on(const QString &event, std::function<void(const QJsonValue &)> handler) override;
    void onExamWarning(std::function<void(const SendExpulsionWarningResponseModel &)> handler) override;
    void onExamExpulsion(std::function<void(const SendExpulsionWarningResponseModel &)> handler) override;
    void examNodeReport(std::function<void(const ReportModel &)> handler) override;
    void examGenKey(std::function<void(const GenKeyModel &)> handler) override;
    void onRequestMedia(std::function<void(const RequestMediaModel &)> handler) override;
    void onPing(std::function<void()> handler) override;
    void onUserConnected(std::function<void()> handler) override;
    void onUserError(std::function<void(const QString &)> handler) override;
    void onUserDisconnected(std::function<void()> handler) override;
    bool onReconnect(std::function<void()> handler) override;

    socketio::SocketIoClient *socket() const { return _channel.socket(); }

    // The handshake auth: "token" first (the text "null" without a stored
    // token), then the device headers.
    static json::OrderedJson authObject(const std::optional<QString> &token);

    // The largest inbound event the socket reads. Every event of this channel
    // is a small record (a warning, a report or a key is well under 4 KiB);
    // the limit leaves ample room above that, and keeps each record that the
    // session holds small.
    static constexpr qint64 maxEventBytes = qint64(64) * 1024;

private:
    void setupEventListeners(socketio::SocketIoClient *socket);
    // Registers a handler of an event whose payload must be an object.
    void onObject(const QString &event, std::function<void(const QJsonObject &)> handler);

    SocketChannel _channel;
    quint64 _socketId = 0;
};

} // namespace exam::environment
