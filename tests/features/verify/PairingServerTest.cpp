#include "HeldProfileRepository.h"
#include "ManualClock.h"
#include "PhoneStandIn.h"
#include "TestSupport.h"

#include "core/logging/LogFolding.h"
#include "core/router/Router.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/time/ServerClock.h"
#include "core/time/SystemClock.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/verify/data/PairingKey.h"
#include "features/verify/data/PairingListener.h"
#include "features/verify/domain/WebSocketServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace exam;
using namespace Qt::StringLiterals;
using exam::testing::waitUntil;

namespace {

class PairingServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        jwk = PairingKey::generateJwk();
        ASSERT_TRUE(exam::testing::storeToken(tokens, TokenStore::accessTokenKey, u"token"_s));
        show(u"/home/verifyMobileRoute"_s);
    }

    WebSocketServer::Environment environment(quint16 port = 0)
    {
        WebSocketServer::Environment env;
        env.port = port;
        env.key = [this] { return PairingKey::fromJwk(jwk); };
        env.addresses = [] { return QStringList{u"127.0.0.1"_s}; };
        env.userName = [] { return u"examinee"_s; };
        return env;
    }

    std::unique_ptr<WebSocketServer> start(quint16 port = 0)
    {
        auto server = std::make_unique<WebSocketServer>(&clock, &router, &profile, &exams, environment(port));
        server->startServer();
        return server;
    }

    void show(const QString &location)
    {
        router.go(location);
        ASSERT_TRUE(waitUntil([&] { return router.location() == location; }));
    }

    static QStringList steps(const QString &list) { return {u"--host"_s, u"127.0.0.1"_s, u"--steps"_s, list}; }

    exam::testing::MessageCatcher messages;
    QByteArray jwk;
    exam::testing::ManualClock clock{QDateTime::fromMSecsSinceEpoch(1765000000000LL, Qt::UTC)};
    MemoryTokenStore tokens;
    Router router{&tokens};
    HeldProfileRepository users;
    ProfileProvider profile{&users, &clock};
    SystemClock deviceClock;
    ExamProvider exams{{}, std::make_shared<ServerClock>(&deviceClock)};
};

// The whole exchange: greeting, confirmation, the confirmation page's
// restart that drops the phone, its second greeting and its verify message,
// which takes the desktop to the pre-start page.
TEST_F(PairingServerTest, PhonePairsConfirmsAndVerifies)
{
    users.release(7);
    ExamModel exam;
    exam.id = 101;
    exams.selectExam(exam);
    auto server = start();

    PhoneStandIn phone(server->qrCodeData(), QString::fromLatin1(jwk),
                       steps(u"greet,confirm,reconnect,greet,verify"_s));
    ASSERT_TRUE(waitUntil([&] { return server->peerSuccess(); })) << phone.errorOutput().toStdString();
    EXPECT_EQ(
        phone.event(u"firstPeer"_s).value(u"text"_s).toString(),
        uR"({"messageType":"firstPeer","data":{"pcName":"examinee","userId":7,"examId":101,"timeStamp":1765000000}})"_s);
    const QString token = server->qrCodeData();

    // What the confirmation page does on entry.
    show(u"/home/confirmationWithMobileDesktopRoute"_s);
    server->restart();
    EXPECT_FALSE(server->peerSuccess());
    EXPECT_EQ(server->qrCodeData(), token);

    ASSERT_TRUE(waitUntil([&] { return router.currentRouteName() == u"/preStartExamRoute"_s; }))
        << phone.errorOutput().toStdString();
    EXPECT_EQ(phone.finish(), 0);
    EXPECT_EQ(phone.events(u"firstPeer"_s).size(), 2);
    EXPECT_EQ(messages.warnings(), QStringList());
}

// A verify message moves the desktop only with both checks passed and only
// while the confirmation page is shown.
TEST_F(PairingServerTest, VerifyActsOnlyOnPairingPagesWithBothChecks)
{
    users.release(7);
    auto server = start();
    struct Case
    {
        QString shown;
        QString step;
        bool moves;
    };
    const Case cases[] = {
        {u"/home/verifyMobileRoute"_s, u"verify-face-only"_s, false},
        {u"/home"_s, u"verify"_s, false},
        {u"/home/examDetailRoute"_s, u"verify"_s, false},
        {u"/home/confirmationWithMobileDesktopRoute"_s, u"verify"_s, true},
        {u"/home/verifyMobileRoute"_s, u"verify"_s, false},
    };
    // A message without data that the server answers with a log line: once it
    // is logged, the verify message sent before it on the same connection
    // has been handled.
    const QStringList marker{u"--text"_s, u"{\"messageType\":\"confirmPeer\"}"_s};
    auto handled = [&] {
        qsizetype count = 0;
        for (const auto &message : messages.messages())
            count += message.text.contains(u"No confirm data received."_s) ? 1 : 0;
        return count;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.shown + u' ' + c.step).toStdString());
        show(c.shown);
        const qsizetype before = handled();
        PhoneStandIn phone(server->qrCodeData(), QString::fromLatin1(jwk),
                           steps(u"greet,"_s + c.step + u",send"_s) + marker);
        ASSERT_EQ(phone.finish(), 0) << phone.errorOutput().toStdString();
        ASSERT_TRUE(waitUntil([&] { return handled() > before; }));
        if (c.moves)
            EXPECT_TRUE(waitUntil([&] { return router.currentRouteName() == u"/preStartExamRoute"_s; }));
        else
            EXPECT_EQ(router.location(), c.shown);
    }
}

// What a peer on the network can try without the phone's steps, over
// connections of its own against the real listener: a verify alone moves
// the desktop only from the confirmation page; of many connections at once
// only the first few are greeted, the rest closed before a byte is sent to
// them; a flood of one frame leaves a few log lines, among them its count.
TEST_F(PairingServerTest, PeersWithoutThePhonesStepsAreHeldOff)
{
    users.release(7);
    const QString verify = uR"({"messageType":"verify","data":{"faceVerfiy":true,"roomVerfiy":true}})"_s;
    // Answered with a line of its own: once logged, what the peer sent before
    // it has been handled.
    const QString marker = uR"({"messageType":"confirmPeer"})"_s;
    struct Case
    {
        const char *name;
        QString shown;
        int connections;
        int frames; // verify frames a greeted peer sends
        QString route;
        int greeted;
        qsizetype maxLogLines; // or -1
    };
    const Case cases[] = {
        {"a verify on the QR page", u"/home/verifyMobileRoute"_s, 1, 1, u"/verifyMobileRoute"_s, 1, -1},
        {"a verify on the confirmation page", u"/home/confirmationWithMobileDesktopRoute"_s, 1, 1,
         u"/preStartExamRoute"_s, 1, -1},
        {"200 connections at once", u"/home/verifyMobileRoute"_s, 200, 0, u"/verifyMobileRoute"_s,
         PairingListener::maxConnections, 12},
        {"10,000 identical frames", u"/home/verifyMobileRoute"_s, 1, 10'000, u"/verifyMobileRoute"_s, 1, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.shown);
        auto server = start();
        const qsizetype logged = messages.messages().size();
        // Time stands still for the folding: every repeat falls in one window.
        std::optional<LogFolding> folding(std::in_place, [] { return qint64(0); });
        // Before the peers, which may still say they closed as they go.
        QList<QStringList> received(c.connections);
        QList<bool> closed(c.connections, false);
        std::vector<std::unique_ptr<QWebSocket>> peers;
        for (int i = 0; i < c.connections; ++i) {
            peers.push_back(std::make_unique<QWebSocket>());
            QWebSocket *peer = peers.back().get();
            QObject::connect(peer, &QWebSocket::textMessageReceived,
                             [&received, i](const QString &text) { received[i].append(text); });
            QObject::connect(peer, &QWebSocket::disconnected, [&closed, i] { closed[i] = true; });
            peer->open(QUrl(u"ws://127.0.0.1:%1"_s.arg(server->serverPort())));
        }
        ASSERT_TRUE(waitUntil([&] {
            for (int i = 0; i < c.connections; ++i)
                if (received.at(i).isEmpty() && !closed.at(i))
                    return false;
            return true;
        }));
        int greeted = 0;
        QWebSocket *speaker = nullptr;
        for (int i = 0; i < c.connections; ++i) {
            SCOPED_TRACE(i);
            if (received.at(i).isEmpty()) {
                EXPECT_TRUE(closed.at(i));
                continue;
            }
            ++greeted;
            speaker = peers.at(i).get();
            EXPECT_FALSE(closed.at(i));
            ASSERT_EQ(received.at(i).size(), 1);
            EXPECT_TRUE(received.at(i).first().startsWith(uR"({"messageType":"firstPeer")"_s));
        }
        EXPECT_EQ(greeted, c.greeted);
        ASSERT_NE(speaker, nullptr);

        for (int f = 0; f < c.frames; ++f)
            speaker->sendTextMessage(verify);
        speaker->sendTextMessage(marker);
        auto lines = [&] { return messages.messages().mid(logged); };
        ASSERT_TRUE(waitUntil([&] {
            const auto since = lines();
            return std::any_of(since.cbegin(), since.cend(),
                               [](const auto &m) { return m.text.contains(u"No confirm data received."_s); });
        }));
        EXPECT_TRUE(waitUntil([&] { return router.currentRouteName() == c.route; }));
        EXPECT_TRUE(exam::testing::drainEvents());
        EXPECT_EQ(router.currentRouteName().toStdString(), c.route.toStdString());

        folding.reset();
        if (c.maxLogLines >= 0) {
            const auto since = lines();
            QStringList texts;
            for (const auto &m : since)
                texts.append(m.text);
            EXPECT_LE(since.size(), c.maxLogLines) << texts.mid(0, 20).join(u'\n').toStdString();
            const qsizetype repeats = c.frames > 1 ? c.frames - 1 : c.connections - c.greeted - 1;
            EXPECT_FALSE(texts.filter(u"[repeated %1 more times"_s.arg(repeats)).isEmpty())
                << texts.join(u'\n').toStdString();
        }
    }
}

// Confirmations: a negative one and one without data change nothing, a
// positive one from either of two phones sets the flag; the state holds the
// newest connection. A phone that connects before the profile has loaded is
// never greeted; with no exam selected the greeting says exam 0.
TEST_F(PairingServerTest, GreetingsAndConfirmationsFromTwoPhones)
{
    auto server = start();
    PhoneStandIn early(server->qrCodeData(), QString::fromLatin1(jwk),
                       steps(u"confirm-false,send,wait-close"_s)
                           + QStringList{u"--text"_s, u"{\"messageType\":\"confirmPeer\"}"_s});
    ASSERT_TRUE(early.waitFor(u"connected"_s));
    ASSERT_TRUE(waitUntil([&] { return messages.contains(u"No confirm data received."_s); }));
    EXPECT_TRUE(messages.contains(u"Peer confirmation failed."_s));
    EXPECT_FALSE(server->peerSuccess());
    QWebSocket *earlySocket = server->state().socket;
    ASSERT_NE(earlySocket, nullptr);

    users.release(9);
    PhoneStandIn late(server->qrCodeData(), QString::fromLatin1(jwk), steps(u"greet,confirm"_s));
    ASSERT_EQ(late.finish(), 0) << late.errorOutput().toStdString();
    EXPECT_EQ(late.event(u"firstPeer"_s).value(u"data"_s).toObject().value(u"examId"_s).toInt(-1), 0);
    EXPECT_EQ(late.event(u"firstPeer"_s).value(u"data"_s).toObject().value(u"userId"_s).toInt(), 9);
    ASSERT_TRUE(waitUntil([&] { return server->peerSuccess(); }));
    EXPECT_NE(server->state().socket, earlySocket);
    EXPECT_TRUE(early.events(u"received"_s).isEmpty());
}

TEST_F(PairingServerTest, PlainHttpGetsNotFoundAndBrowsersAreRefused)
{
    auto server = start();
    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, server->serverPort());
    ASSERT_TRUE(waitUntil([&] { return http.state() == QAbstractSocket::ConnectedState; }));
    http.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(waitUntil([&] {
        answer += http.readAll();
        return http.state() == QAbstractSocket::UnconnectedState || answer.endsWith("supported.");
    }));
    answer += http.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 404 Not Found\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\r\n\r\nOnly WebSocket connections are supported.")) << answer.toStdString();

    PhoneStandIn browser(server->qrCodeData(), QString::fromLatin1(jwk),
                         steps(u"greet"_s) + QStringList{u"--origin"_s, u"http://example.com"_s});
    EXPECT_EQ(browser.finish(), 1);
    EXPECT_EQ(browser.event(u"refused"_s).value(u"status"_s).toInt(), 403);
    EXPECT_EQ(server->state().socket, nullptr);
}

// A connection that never finishes its request header is dropped after ten
// seconds; a phone's connection stays.
TEST_F(PairingServerTest, SlowHeadersAreDroppedAndPhonesStay)
{
    auto server = start();
    QWebSocket phone;
    phone.open(QUrl(u"ws://127.0.0.1:%1"_s.arg(server->serverPort())));
    ASSERT_TRUE(waitUntil([&] { return server->state().socket != nullptr; }));
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, server->serverPort());
    ASSERT_TRUE(waitUntil([&] { return slow.state() == QAbstractSocket::ConnectedState; }));
    slow.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    ASSERT_TRUE(waitUntil([&] { return slow.bytesToWrite() == 0; }));
    EXPECT_TRUE(exam::testing::drainEvents());

    clock.advance(PairingListener::headerTimeoutMs - 1);
    EXPECT_TRUE(exam::testing::drainEvents());
    EXPECT_EQ(slow.state(), QAbstractSocket::ConnectedState);
    clock.advance(1);
    EXPECT_TRUE(waitUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(phone.state(), QAbstractSocket::ConnectedState);
}

TEST_F(PairingServerTest, PortInUseIsShownAndLogged)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, 0));
    const quint16 port = squatter.serverPort();
    auto server = start(port);
    EXPECT_EQ(server->serverPort(), 0);
    EXPECT_TRUE(server->listenError().contains(QString::number(port))) << server->listenError().toStdString();
    EXPECT_TRUE(messages.contains(u"could not listen on port %1"_s.arg(port)));
    // The token keeps being made, and the next start tries again.
    EXPECT_FALSE(server->qrCodeData().isEmpty());
    squatter.close();
    server->startServer();
    EXPECT_EQ(server->serverPort(), port);
    EXPECT_TRUE(server->listenError().isEmpty());
}

// Disposing cancels the renewal, drops the phone and stops listening; the
// token stays.
TEST_F(PairingServerTest, DisposeStopsEverythingButKeepsTheToken)
{
    users.release(7);
    auto server = start();
    const quint16 port = server->serverPort();
    PhoneStandIn phone(server->qrCodeData(), QString::fromLatin1(jwk), steps(u"greet,confirm,wait-close"_s));
    ASSERT_TRUE(waitUntil([&] { return server->peerSuccess(); }));
    const QString token = server->qrCodeData();
    server->onDispose();
    EXPECT_EQ(phone.finish(), 0);
    EXPECT_FALSE(server->peerSuccess());
    EXPECT_EQ(server->qrCodeData(), token);
    EXPECT_EQ(clock.activeIntervals(), QList<int>());
    QTcpSocket probe;
    bool refused = false;
    QObject::connect(&probe, &QAbstractSocket::errorOccurred, [&refused] { refused = true; });
    probe.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(waitUntil([&] { return refused || probe.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_TRUE(refused);
}

} // namespace
