/*
 * Implements the desktop side of phone pairing. A PairingListener accepts WebSocket connections,
 * and a repeating timer makes a new signed QR token every tokenPeriodMs. The token carries the
 * local addresses, the listening port and the time. A phone that connects becomes the state's
 * socket and is greeted with the user, the exam and the time. After that, its confirmPeer message
 * can set peerSuccess and its verify message can move the router to the pre-start page. Every
 * change is made on a copy of _state and handed to publish.
 */
#include "features/verify/domain/WebSocketServer.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"
#include "core/router/Router.h"
#include "core/time/Clock.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/verify/data/AppDownloadAddress.h"
#include "features/verify/data/BaseMessageQrcodeModel.h"
#include "features/verify/data/CompactJws.h"
#include "features/verify/data/NetworkAddresses.h"
#include "features/verify/data/PairingKey.h"
#include "features/verify/data/PairingListener.h"
#include "features/verify/data/PhoneMessage.h"
#include "features/verify/data/QrcodePeerModel.h"
#include "features/verify/data/SyncFromServer.h"

#include <QSaveFile>
#include <QWebSocket>

#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The login name comes from USERNAME on Windows and USER elsewhere; it is empty when the variable
// is unset.
QString systemUserName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    return qEnvironmentVariable("USER");
#endif
}

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

WebSocketServer::Environment WebSocketServer::Environment::system()
{
    Environment environment;
    // Test programs that run side by side listen on a free port each.
    bool portGiven = false;
    const int port = qEnvironmentVariableIntValue("EXAM_PAIRING_PORT", &portGiven);
    // A value that is not an integer, or lies outside 0 to 65535 (for example 70000), leaves the
    // port at its default.
    if (portGiven && port >= 0 && port <= 65535)
        environment.port = quint16(port);
    environment.key = &PairingKey::load;
    environment.addresses = [] { return NetworkAddresses::localAddresses(); };
    environment.userName = &systemUserName;
#ifdef EXAM_DEMO_STANDINS
    // A run script can have the current token written to a file, for a phone
    // stand-in on the same machine (the token is what the screen shows
    // anyway; the key stays out of it). Only the demo build has the hook.
    const QString tokenFile = qEnvironmentVariable("EXAM_PAIRING_TOKEN_FILE");
    if (!tokenFile.isEmpty()) {
        // QSaveFile writes to a temporary file and commit replaces the target in one step. If open
        // fails, nothing is written. A compact JWS holds only base64url characters and dots, so
        // the Latin-1 conversion loses nothing.
        environment.tokenMade = [tokenFile](const QString &token) {
            QSaveFile file(tokenFile);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(token.toLatin1());
                file.commit();
            }
        };
    }
#endif
    return environment;
}

WebSocketServer::WebSocketServer(Clock *clock, Router *router, ProfileProvider *profile, ExamProvider *exams,
                                 Environment environment, QObject *parent)
    : Notifier(parent)
    , _clock(clock)
    , _router(router)
    , _profile(profile)
    , _exams(exams)
    , _environment(std::move(environment))
{
    // The server starts before the first token so that the token can carry the port actually being
    // listened on.
    startServer();
    getQrCode();
}

WebSocketServer::~WebSocketServer() = default;

bool WebSocketServer::acceptsVerification(const QString &routeName)
{
    return routeName == u"/confirmationWithMobileDesktopRoute"_s;
}

QString WebSocketServer::appDownloadAddress()
{
    return AppDownloadAddress::value();
}

quint16 WebSocketServer::serverPort() const
{
    // Returns 0 when no listener exists yet or when it failed to listen.
    return _listener && _listener->isListening() ? _listener->serverPort() : 0;
}

void WebSocketServer::startServer()
{
    // The old timer is deleted first, so a restart never leaves two repeating timers making
    // tokens.
    delete _tokenTimer;
    _tokenTimer = _clock->createTimer(this);
    _tokenTimer->setRepeating(true);
    connect(_tokenTimer, &Timer::timeout, this, &WebSocketServer::getQrCode);
    _tokenTimer->start(tokenPeriodMs);
    ensureListening();
}

void WebSocketServer::ensureListening()
{
    // Calling this again while listening does nothing. The listener is created once and reused, so
    // its connected signal is hooked only once.
    if (_listener && _listener->isListening())
        return;
    if (!_listener) {
        _listener = new PairingListener(_clock, this);
        connect(_listener, &PairingListener::connected, this, &WebSocketServer::onConnected);
    }
    // The copy keeps the token and socket; only listenError changes, cleared on success or set to
    // a translated message naming the port.
    QrcodeSocketState next = _state;
    if (_listener->listen(QHostAddress::AnyIPv4, _environment.port)) {
        logger().info(u"✅ WebSocket server running at ws://0.0.0.0:%1"_s.arg(_listener->serverPort()));
        next.listenError.clear();
    } else {
        logger().error(u"The pairing listener could not listen on port %1"_s.arg(_environment.port),
                       _listener->errorString());
        next.listenError = Translator::instance().t(u"pairing.listenFailed"_s, {{u"port"_s, _environment.port}});
    }
    publish(next);
}

qint64 WebSocketServer::nowSeconds() const
{
    // Milliseconds are rounded to the nearest second, so 12345678 ms becomes 12346 s.
    return std::llround(double(_clock->nowUtc().toMSecsSinceEpoch()) / 1000.0);
}

QByteArray WebSocketServer::jwtMaker(const QByteArray &payload) const
{
    const Result<QByteArray> key = _environment.key();
    // If the key cannot be loaded, an empty token comes back, and getQrCode then keeps the token
    // it already had.
    if (key.isLeft()) {
        logger().error(u"No QR token: the pairing key cannot be used"_s, key.left());
        return {};
    }
    // The peer JSON goes in as a string under "data". OrderedJson keeps the claims in the order
    // written here.
    const QByteArray claims = json::OrderedJson::object({
                                                            {u"exp"_s, 14400},
                                                            {u"iss"_s, "alice"},
                                                            {u"sub"_s, "1234567890"},
                                                            {u"data"_s, QString::fromUtf8(payload)},
                                                        })
                                  .toJson();
    return CompactJws::signHs256(claims, key.right());
}

void WebSocketServer::getQrCode()
{
    const QStringList addresses = _environment.addresses();
    // With no local address no token is made and the state stays as it was; the next timer tick
    // tries again.
    if (addresses.isEmpty()) {
        logger().warning(u"⚠ Unable to get local IP"_s);
        return;
    }
    // The actual listening port is preferred. When listening failed, the configured port is used
    // instead.
    const quint16 port = serverPort() != 0 ? serverPort() : _environment.port;
    const QrcodePeerModel peer{addresses, port, nowSeconds()};
    const QByteArray token = jwtMaker(peer.toJson().toJson());
    if (token.isEmpty())
        return;
    QrcodeSocketState next = _state;
    next.isLoading = false;
    next.isError = false;
    next.qrCodeData = QString::fromLatin1(token);
    publish(next);
    if (_environment.tokenMade)
        _environment.tokenMade(*_state.qrCodeData);
}

void WebSocketServer::restart()
{
    if (_state.socket)
        _state.socket->close();
    // A fresh state resets the socket and peerSuccess but keeps the token and the listen error.
    // The timer and listener are then set up again, and a new token is made.
    QrcodeSocketState next;
    next.qrCodeData = _state.qrCodeData;
    next.listenError = _state.listenError;
    publish(next);
    startServer();
    getQrCode();
}

void WebSocketServer::onDispose()
{
    // Deleting the timer first stops any token from being made after disposal. The token already
    // shown is kept.
    delete _tokenTimer;
    _tokenTimer = nullptr;
    if (_state.socket)
        _state.socket->close();
    if (_listener)
        _listener->close();
    QrcodeSocketState next;
    next.qrCodeData = _state.qrCodeData;
    publish(next);
}

void WebSocketServer::onConnected(QWebSocket *socket)
{
    // The newest connection replaces the one in the state; the earlier socket is not closed here.
    QrcodeSocketState next = _state;
    next.socket = socket;
    publish(next);
    // The greeting is sent before the message handlers are connected. The phone gets it whether or
    // not it sends anything.
    greet(socket);
    connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketServer::handleMessage);
    connect(socket, &QWebSocket::binaryMessageReceived, this, [](const QByteArray &frame) {
        logger().info(u"📩 From client: a binary frame of %1 bytes, ignored"_s.arg(frame.size()));
    });
}

// Only a phone that connects after the profile has loaded is greeted.
void WebSocketServer::greet(QWebSocket *socket)
{
    if (!_profile || !_profile->value())
        return;
    const std::optional<qint64> userId = _profile->value()->id;
    if (!userId) {
        logger().error(u"No greeting for the phone: the signed-in user has no id"_s);
        return;
    }
    // The exam id is 0 when no exam is selected or the selected exam has no id.
    qint64 examId = 0;
    if (_exams && _exams->state().selectedExam)
        examId = _exams->state().selectedExam->id.value_or(0);
    // The greeting is wrapped with the firstPeer type, and the user name comes from the
    // environment's callable.
    const BaseMessageQrcodeModel<SyncFromServer> greeting{
        MessageType::firstPeer, SyncFromServer{_environment.userName(), *userId, examId, nowSeconds()}};
    socket->sendTextMessage(QString::fromUtf8(greeting.toJson().toJson()));
}

void WebSocketServer::handleMessage(const QString &text)
{
    // The size and the kind, not the content: anything on the network may
    // send here.
    const QByteArray utf8 = text.toUtf8();
    const Result<PhoneMessage> read = readPhoneMessage(utf8);
    // A message that cannot be read is dropped whole, and only its size is logged.
    if (read.isLeft()) {
        logger().error(u"📩 From client: %1 bytes dropped"_s.arg(utf8.size()), read.left());
        return;
    }
    const PhoneMessage &message = read.right();
    logger().info(u"📩 From client: %1, %2 bytes"_s.arg(
        message.messageType ? enumWire(*message.messageType) : u"no type"_s, QString::number(utf8.size())));
    // Message types other than confirmPeer and verify are logged and then ignored.
    if (message.messageType == MessageType::confirmPeer) {
        if (!message.data) {
            logger().info(u"No confirm data received."_s);
            return;
        }
        const bool canNext = std::get<ConfirmPeer>(*message.data).canNext;
        if (!canNext) {
            logger().info(u"Peer confirmation failed."_s);
            return;
        }
        logger().info(u"Confirm peer: true"_s);
        QrcodeSocketState next = _state;
        // peerSuccess goes back to false only through restart or disposal.
        next.peerSuccess = true;
        publish(next);
    } else if (message.messageType == MessageType::verify) {
        if (!message.data) {
            logger().info(u"No verify data received."_s);
            return;
        }
        const VerifyMobile verify = std::get<VerifyMobile>(*message.data);
        // Both the face check and the room check must pass; if either fails, the phone's report is
        // only logged.
        if (!verify.faceVerfiy || !verify.roomVerfiy) {
            logger().info(u"Verify failed: %1, %2"_s.arg(boolText(verify.faceVerfiy), boolText(verify.roomVerfiy)));
            return;
        }
        // A passing report moves the flow on only while the confirmation page is the current
        // route.
        if (!_router || !acceptsVerification(_router->currentRouteName())) {
            logger().warning(u"A phone's verification arrived while the confirmation page is not shown; ignored"_s);
            return;
        }
        _router->goNamed(u"/preStartExamRoute"_s);
    }
}

} // namespace exam
