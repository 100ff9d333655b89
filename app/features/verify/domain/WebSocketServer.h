#pragma once

#include "core/either/Either.h"
#include "core/providers/Notifier.h"
#include "features/verify/domain/QrcodeSocketState.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWebSocket;

namespace exam {

class Clock;
class ExamProvider;
class PairingListener;
class ProfileProvider;
class Router;
class Timer;

// The desktop side of pairing with a phone: a WebSocket listener on every
// IPv4 interface, a QR token renewed every three seconds that tells the phone
// where to connect, a greeting for each phone that connects, and the phone's
// confirmation and check results. A positive confirmation sets peerSuccess
// (the pairing page moves on to the confirmation page); both checks passed
// take the desktop to the pre-start page, but only while the confirmation
// page shows: the phone reports its checks there, on a connection of its
// own, after confirming on the QR page. Anywhere else (the QR page
// included) a report is ignored, so that a sender on the network that
// skips the confirmation cannot move the examinee on.
class WebSocketServer : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::QrcodeSocketState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString qrCodeData READ qrCodeData NOTIFY stateChanged)
    Q_PROPERTY(bool peerSuccess READ peerSuccess NOTIFY stateChanged)
    Q_PROPERTY(QString listenError READ listenError NOTIFY stateChanged)
    // Where the phone app is downloaded (the pairing page shows it as a QR code).
    Q_PROPERTY(QString appDownloadAddress READ appDownloadAddress CONSTANT)
public:
    static constexpr quint16 defaultPort = 5265;
    static constexpr int tokenPeriodMs = 3000;

    // What the server reads from the machine; tests give their own.
    struct Environment
    {
        quint16 port = defaultPort;
        // The pairing key's bytes (never logged).
        std::function<Result<QByteArray>()> key;
        std::function<QStringList()> addresses;
        // The name of the user signed in on this machine.
        std::function<QString()> userName;
        // Told each new token; may be empty.
        std::function<void(const QString &token)> tokenMade;

        static Environment system();
    };

    WebSocketServer(Clock *clock, Router *router, ProfileProvider *profile, ExamProvider *exams,
                    Environment environment, QObject *parent = nullptr);
    ~WebSocketServer() override;

    const QrcodeSocketState &state() const { return _state; }
    QString qrCodeData() const { return _state.qrCodeText(); }
    bool peerSuccess() const { return _state.peerSuccess; }
    QString listenError() const { return _state.listenError; }
    static QString appDownloadAddress();
    // The bound port (the configured one once listening; 0 before).
    quint16 serverPort() const;

    // Restarts the token timer and makes sure the listener runs.
    Q_INVOKABLE void startServer();
    // Publishes a fresh token for the current addresses.
    Q_INVOKABLE void getQrCode();
    // Drops the phone's connection and the confirmation, keeps the token,
    // starts the server and makes a token.
    Q_INVOKABLE void restart();
    // The compact token for a payload text.
    QByteArray jwtMaker(const QByteArray &payload) const;

    void onDispose() override;

    // Whether a phone's verify message may navigate while this route shows:
    // only on the confirmation page.
    static bool acceptsVerification(const QString &routeName);

private:
    void ensureListening();
    void onConnected(QWebSocket *socket);
    void greet(QWebSocket *socket);
    void handleMessage(const QString &text);
    qint64 nowSeconds() const;
    void publish(QrcodeSocketState next) { replaceState(_state, std::move(next)); }

    Clock *_clock;
    QPointer<Router> _router;
    QPointer<ProfileProvider> _profile;
    QPointer<ExamProvider> _exams;
    Environment _environment;
    Timer *_tokenTimer = nullptr;
    PairingListener *_listener = nullptr;
    QrcodeSocketState _state;
};

} // namespace exam
