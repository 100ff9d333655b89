/*
 * Runs the Socket.IO client against the test peer, a real server controlled through PeerControl,
 * and against bare TCP ports for failure cases. Each test makes its own peer instance, drives the
 * client, and then reads the peer's log of handshakes, frames, events, acks and disconnects. Tests
 * that check waits put the client's timers on a ManualClock, so virtual time decides when retries
 * fire. LogCapture checks what the client writes to the log.
 */
#include "ManualClock.h"
#include "PeerControl.h"
#include "Wait.h"

#include "features/environment/data/ClockTimerFactory.h"
#include "socketio/SocketIoClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

using namespace exam::socketio;
using exam::ClockTimerFactory;
using exam::json::OrderedJson;
using exam::testing::drainEvents;
using exam::testing::ManualClock;
using exam::testing::waitUntil;

namespace {

// Every message the process logs while it lives, at every level of the library's category.
class LogCapture
{
public:
    LogCapture()
    {
        // Debug lines of the socketio category are turned on, so the capture also sees the most
        // verbose output.
        QLoggingCategory::setFilterRules(QStringLiteral("exam.socketio.debug=true"));
        s_messages.clear();
        // A message handler is a plain function pointer, so the captureless lambda can only append
        // to a static list. The list is cleared here, so it holds only lines since this capture
        // began.
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { s_messages.append(text); });
    }
    ~LogCapture()
    {
        // The previous handler is put back and the filter rules are reset, so later tests log as
        // usual.
        qInstallMessageHandler(_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList messages() const { return s_messages; }

private:
    static inline QStringList s_messages;
    QtMessageHandler _previous = nullptr;
};

SocketIoOptions optionsFor(const PeerControl &peer)
{
    SocketIoOptions options;
    options.url = peer.url();
    // Short reconnection waits (50 to 200 ms) let real-time reconnection tests finish quickly.
    options.reconnectionDelayMs = 50;
    options.reconnectionDelayMaxMs = 200;
    return options;
}

// The client's timers on a clock in virtual time, for tests that check that
// no wait runs or that move time past one.
SocketIoOptions withVirtualTime(SocketIoOptions options, ManualClock &clock)
{
    // With this factory each of the client's waits shows up in clock.activeIntervals and fires
    // only when the test advances the clock.
    options.timerFactory = std::make_shared<ClockTimerFactory>(&clock);
    return options;
}

QJsonArray array(const QJsonObject &log, const char *key)
{
    return log.value(QLatin1String(key)).toArray();
}

// Events the peer recorded, each as {event, args (JSON text), ack}.
QJsonArray eventsNamed(PeerControl &peer, const QString &name)
{
    // The peer's whole log is fetched on every call, so repeated calls inside waitUntil see new
    // entries.
    QJsonArray result;
    for (const QJsonValue e : array(peer.log(), "events")) {
        if (e.toObject().value("event").toString() == name)
            result.append(e);
    }
    return result;
}

class SocketIoClientTest : public ::testing::Test
{
protected:
    // The peer is built as a member before SetUp runs; if the peer process was not reachable,
    // every test stops here.
    void SetUp() override { ASSERT_TRUE(peer->isValid()) << "the socketio test peer is not running"; }

    // Held by pointer so a test can replace it with an instance made with its own server options.
    std::unique_ptr<PeerControl> peer = std::make_unique<PeerControl>();
};

} // namespace

TEST_F(SocketIoClientTest, HandshakeCarriesAuthInOrderWithQueryAndHeaders)
{
    SocketIoOptions options = optionsFor(*peer);
    options.url.setQuery("from=url");
    // Keys and values that contain reserved characters and spaces must reach the server decoded
    // exactly as given, alongside the query already in the URL.
    options.query = {{"client", "desk top"}, {"odd&=", "a+b=c&d%20#e"}};
    options.headers = {{"X-Client-Kind", "exam"}};
    // The auth object's key order and its non-ASCII value must survive: the server's copy is
    // compared byte for byte below.
    options.authProvider = [] {
        return OrderedJson::object({{"token", "secret-token-1"},
                                    {"user-agent", "ExamClient/1.0"},
                                    {"Platform", "linux"},
                                    {"Device-Name", QString::fromUtf8("رایانه")}});
    };
    // The capture exists before the client is made, so every line the client logs is scanned;
    // "secret" appears in both the auth token and the echoed payload.
    LogCapture logs;
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));
    EXPECT_TRUE(client.isConnected());
    EXPECT_FALSE(client.sid().isEmpty());
    client.emitEvent("echo", {"secret-payload"});
    // The spy is made after the emit, but the echo only arrives on a later event-loop turn, so it
    // is still caught.
    QSignalSpy events(&client, &SocketIoClient::eventReceived);
    ASSERT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_FALSE(logs.messages().isEmpty()) << "debug logging was on";
    for (const QString &message : logs.messages()) {
        EXPECT_FALSE(message.contains("secret")) << message.toStdString();
    }

    const QJsonObject handshake = array(peer->log(), "handshakes").first().toObject();
    EXPECT_EQ(
        handshake.value("auth").toString().toUtf8(),
        QByteArray(
            R"({"token":"secret-token-1","user-agent":"ExamClient/1.0","Platform":"linux","Device-Name":"رایانه"})"));
    EXPECT_EQ(handshake.value("query").toObject().value("client").toString(), "desk top");
    EXPECT_EQ(handshake.value("query").toObject().value("odd&=").toString(), "a+b=c&d%20#e");
    EXPECT_EQ(handshake.value("query").toObject().value("from").toString(), "url");
    // EIO and transport are added by the client to the handshake query.
    EXPECT_EQ(handshake.value("query").toObject().value("EIO").toString(), "4");
    EXPECT_EQ(handshake.value("query").toObject().value("transport").toString(), "websocket");
    // Header names arrive in lower case at the server.
    EXPECT_EQ(handshake.value("headers").toObject().value("x-client-kind").toString(), "exam");
}

TEST_F(SocketIoClientTest, RejectedAuthIsAConnectErrorAndNotRetriedUntilOpenedAgain)
{
    peer->post("config", {{"rejectAuth", "unauthorized"}});
    SocketIoOptions options = optionsFor(*peer);
    int asked = 0;
    // asked counts calls to the provider: the first handshake carries t-1 and the one after
    // reopening carries t-2, so the auth is built fresh for each attempt.
    options.authProvider = [&] { return OrderedJson::object({{"token", QString("t-%1").arg(++asked)}}); };
    ManualClock clock;
    SocketIoClient client(withVirtualTime(options, clock));
    QSignalSpy errors(&client, &SocketIoClient::connectError);
    QSignalSpy connected(&client, &SocketIoClient::connected);

    client.open();
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first().at(0).toString(), "unauthorized");
    EXPECT_EQ(errors.first().at(1).toJsonValue().toObject().value("reason").toString(), "rejected");
    EXPECT_EQ(client.state(), SocketIoClient::State::Disconnected);

    // Well past several reconnection delays: no new attempt on its own.
    clock.advance(600);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(array(peer->log(), "handshakes").size(), 1);
    EXPECT_EQ(errors.size(), 1);

    // The owner opens again once the auth can pass; the fresh token is sent.
    peer->post("config", {{"rejectAuth", QJsonValue::Null}});
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));
    const QJsonArray handshakes = array(peer->log(), "handshakes");
    ASSERT_EQ(handshakes.size(), 2);
    EXPECT_EQ(handshakes.at(1).toObject().value("auth").toString(), R"({"token":"t-2"})");
}

TEST_F(SocketIoClientTest, EventsTravelBothWaysWithPersianTextByteExact)
{
    SocketIoClient client(optionsFor(*peer));
    QSignalSpy events(&client, &SocketIoClient::eventReceived);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QList<QJsonArray> echoes;
    client.on("echo", [&](const QJsonArray &args, const SocketIoAck &ack) {
        EXPECT_FALSE(ack.isRequested());
        echoes.append(args);
    });

    const QString persian = QString::fromUtf8("سلام دنیا، آزمون ۱۴۰۳ «ویژه»");
    // Sent before the connection exists: held and sent once connected.
    client.emitEvent("echo", {OrderedJson::object({{"text", persian}, {"z", 1}, {"a", 2}}), "second"});
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !echoes.isEmpty(); }));

    // The client's namespace comes from peer.url(), whose default is "/test", so the frame starts
    // "2/test,".
    const QByteArray expectedFrame = R"(2/test,["echo",{"text":")" + persian.toUtf8() + R"(","z":1,"a":2},"second"])";
    EXPECT_EQ(array(peer->log(), "frames").first().toString().toUtf8(), expectedFrame);
    ASSERT_EQ(echoes.first().size(), 2);
    EXPECT_EQ(echoes.first().at(0).toObject().value("text").toString(), persian);
    EXPECT_EQ(echoes.first().at(1).toString(), "second");

    // From the server, unasked.
    const QString news = QString::fromUtf8("اخطار: لطفاً دوربین را روشن کنید");
    // An event the server sends unasked reaches eventReceived with its name first and its argument
    // list second.
    peer->post("emit", {{"event", "news"}, {"args", QJsonArray{news, QJsonObject{{"n", 7}}}}});
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(events.begin(), events.end(), [](const QList<QVariant> &e) { return e.at(0) == "news"; });
    }));
    const auto newsEvent = std::find_if(events.begin(), events.end(), [](const auto &e) { return e.at(0) == "news"; });
    const QJsonArray args = newsEvent->at(1).toJsonArray();
    EXPECT_EQ(args.at(0).toString().toUtf8(), news.toUtf8());
    EXPECT_EQ(args.at(1).toObject().value("n").toInt(), 7);
}

TEST_F(SocketIoClientTest, AcknowledgementsTravelBothWays)
{
    SocketIoClient client(optionsFor(*peer));
    QSignalSpy connected(&client, &SocketIoClient::connected);
    client.on("question", [](const QJsonArray &args, const SocketIoAck &ack) {
        EXPECT_TRUE(ack.isRequested());
        ack.send({"answer", QString::fromUtf8("پاسخ"), args.at(0)});
        ack.send({"twice"}); // only the first reply goes out
    });
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    std::optional<QJsonArray> reply;
    // The peer answers "ask" with "ack" followed by the arguments it received; "plain" is sent
    // without an ack and must be recorded without one.
    client.emitEvent("ask", {1, QString::fromUtf8("چرا؟")}, [&](const QJsonArray &args) { reply = args; });
    client.emitEvent("plain", {true});
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(*reply, (QJsonArray{"ack", 1, QString::fromUtf8("چرا؟")}));
    EXPECT_TRUE(eventsNamed(*peer, "ask").first().toObject().value("ack").toBool());
    ASSERT_TRUE(waitUntil([&] { return !eventsNamed(*peer, "plain").isEmpty(); }));
    EXPECT_FALSE(eventsNamed(*peer, "plain").first().toObject().value("ack").toBool());

    // The server asks with an ack. After draining, exactly one ack is recorded, and it carries the
    // handler's first reply.
    peer->post("emit", {{"event", "question"}, {"args", QJsonArray{42}}, {"ack", true}});
    ASSERT_TRUE(waitUntil([&] { return !array(peer->log(), "acks").isEmpty(); }));
    ASSERT_TRUE(drainEvents());
    const QJsonArray acks = array(peer->log(), "acks");
    ASSERT_EQ(acks.size(), 1);
    EXPECT_EQ(acks.first().toString().toUtf8(), QByteArray(R"(["answer","پاسخ",42])"));
}

TEST_F(SocketIoClientTest, ShortHeartbeatKeepsTheLink)
{
    // Replacing the peer destroys the default instance, which deletes it on the peer, and starts
    // one with a 100 ms interval and 500 ms timeout.
    peer = std::make_unique<PeerControl>(QJsonObject{{"pingInterval", 100}, {"pingTimeout", 500}});
    ASSERT_TRUE(peer->isValid());
    SocketIoClient client(optionsFor(*peer));
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    // A dozen heartbeats: the server drops a client that misses a pong for
    // 500 ms, and this client drops a server silent for 600 ms (margins that
    // a busy machine's scheduling delays stay within).
    ASSERT_TRUE(waitUntil([&] { return peer->log().value("pongs").toInt() >= 12 || !disconnected.isEmpty(); }));
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(disconnected.isEmpty());
    EXPECT_EQ(peer->log().value("connections").toInt(), 1);

    std::optional<QJsonArray> reply;
    client.emitEvent("still-there", {}, [&](const QJsonArray &args) { reply = args; });
    EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
}

TEST_F(SocketIoClientTest, LostHeartbeatLeadsToReconnection)
{
    peer = std::make_unique<PeerControl>(QJsonObject{{"pingInterval", 200}, {"pingTimeout", 600}});
    ASSERT_TRUE(peer->isValid());
    SocketIoClient client(optionsFor(*peer));
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    QSignalSpy reconnected(&client, &SocketIoClient::reconnected);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    // The silenced server stops sending pings. By the rule in the heartbeat test, the client gives
    // up after pingInterval plus pingTimeout of silence, 800 ms here.
    peer->post("silence");
    // The control call runs the event loop, so the signal may already be in.
    ASSERT_TRUE(waitUntil([&] { return !disconnected.isEmpty(); }));
    EXPECT_EQ(disconnected.first().at(0).toString(), "ping timeout");
    // The client gave up on the silent server; the server did not drop it.
    ASSERT_TRUE(waitUntil([&] { return !array(peer->log(), "disconnects").isEmpty(); }));
    EXPECT_EQ(array(peer->log(), "disconnects").first().toString(), "transport close");
    ASSERT_TRUE(waitUntil([&] { return connected.size() == 2; }));
    ASSERT_EQ(reconnected.size(), 1);
    // The reconnected signal carries the attempt count; one attempt succeeded at once here.
    EXPECT_EQ(reconnected.first().at(0).toInt(), 1);
    EXPECT_EQ(peer->log().value("connections").toInt(), 2);
}

TEST_F(SocketIoClientTest, RestartedServerLeadsToReconnectionWithFreshAuth)
{
    SocketIoOptions options = optionsFor(*peer);
    int asked = 0;
    options.authProvider = [&] { return OrderedJson::object({{"token", QString("t-%1").arg(++asked)}}); };
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    QSignalSpy reconnected(&client, &SocketIoClient::reconnected);
    QSignalSpy errors(&client, &SocketIoClient::connectError);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    // The server goes away for 500 ms and then comes back on the same port.
    peer->post("restart", {{"downMs", 500}});
    // Sent while the server is away: held, then sent on the new connection.
    ASSERT_TRUE(waitUntil([&] { return !disconnected.isEmpty(); }));
    client.emitEvent("while-away", {QString::fromUtf8("در غیاب")});
    ASSERT_TRUE(waitUntil([&] { return connected.size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !eventsNamed(*peer, "while-away").isEmpty(); }));
    EXPECT_EQ(eventsNamed(*peer, "while-away").first().toObject().value("args").toString(), "[\"در غیاب\"]");
    ASSERT_EQ(disconnected.size(), 1);
    EXPECT_EQ(disconnected.first().at(0).toString(), "transport close");
    // Attempts while the server was down failed and counted up.
    EXPECT_FALSE(errors.isEmpty());
    ASSERT_EQ(reconnected.size(), 1);
    // Each failed attempt while the server was down emitted one connect error, and the successful
    // attempt counts as one more; for example two errors make the count 3.
    EXPECT_EQ(reconnected.first().at(0).toInt(), errors.size() + 1);

    const QJsonArray handshakes = array(peer->log(), "handshakes");
    ASSERT_EQ(handshakes.size(), 2);
    // The second handshake carries t-2, the provider's second answer, so the token was asked for
    // again on reconnection.
    EXPECT_EQ(handshakes.at(1).toObject().value("auth").toString(), R"({"token":"t-2"})");

    // The new connection carries events.
    std::optional<QJsonArray> reply;
    client.emitEvent("after-restart", {}, [&](const QJsonArray &args) { reply = args; });
    EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
}

TEST_F(SocketIoClientTest, ServerKickEndsTheConnectionWithoutReconnecting)
{
    ManualClock clock;
    SocketIoClient client(withVirtualTime(optionsFor(*peer), clock));
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    QSignalSpy attempts(&client, &SocketIoClient::reconnectAttempt);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    peer->post("kick");
    // The control call runs the event loop, so the signal may already be in.
    ASSERT_TRUE(waitUntil([&] { return !disconnected.isEmpty(); }));
    // A disconnect from the server's side ends the link for good: no reconnection wait is started,
    // even after time passes.
    EXPECT_EQ(disconnected.first().at(0).toString(), "io server disconnect");
    // No wait of the client runs, and none starts as time passes.
    EXPECT_TRUE(clock.activeIntervals().isEmpty());
    clock.advance(600);
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(clock.activeIntervals().isEmpty());
    EXPECT_EQ(client.state(), SocketIoClient::State::Disconnected);
    EXPECT_TRUE(attempts.isEmpty());
    EXPECT_EQ(peer->log().value("connections").toInt(), 1);
}

TEST_F(SocketIoClientTest, ClientCloseLeavesTheNamespace)
{
    ManualClock clock;
    SocketIoClient client(withVirtualTime(optionsFor(*peer), clock));
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));
    client.close();
    // The disconnected signal is emitted during close itself, so it is checked without waiting;
    // the server sees a namespace disconnect rather than a lost transport.
    ASSERT_EQ(disconnected.size(), 1);
    EXPECT_EQ(disconnected.first().at(0).toString(), "io client disconnect");
    ASSERT_TRUE(waitUntil([&] { return !array(peer->log(), "disconnects").isEmpty(); }));
    EXPECT_EQ(array(peer->log(), "disconnects").first().toString(), "client namespace disconnect");
    EXPECT_TRUE(clock.activeIntervals().isEmpty());
    // Virtual time passing after close must start no attempt, and the peer must still count one
    // connection.
    clock.advance(300);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(client.state(), SocketIoClient::State::Disconnected);
    EXPECT_EQ(peer->log().value("connections").toInt(), 1);
}

TEST_F(SocketIoClientTest, MalformedPacketsAreDroppedAndTheLinkStays)
{
    SocketIoClient client(optionsFor(*peer));
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    QSignalSpy events(&client, &SocketIoClient::eventReceived);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    // Malformed Engine.IO and Socket.IO text, packets for another namespace, reserved names, an
    // oversized id and a late connect error must each be dropped without closing the link. The one
    // valid entry is the event whose name is two control characters.
    const QJsonArray text = {
        "",
        "x",
        "9",
        "4",
        "4x",
        "7abc",
        "0{broken",
        "3",
        "6",
        "42/test,[",
        "42/test,{}",
        "42/test,[1]",
        "42/test,[]",
        R"(42/test,"x")",
        R"(43/test,["no id"])",
        R"(43/test,999["unknown id"])",
        "40/test,[]",
        R"(44/test,{"message":"late"})",
        R"(42/test,["connect"])",
        R"(42/test,["disconnect","x"])",
        R"(42/other,["other namespace"])",
        R"(42/test,99999999999999999999["id overflow"])",
        R"(451-/test,["bin",{"_placeholder":true,"num":0}])",
        R"(42/test,["\u0000\u0001"])",
    };
    // A binary frame for the binary event, then a stray one.
    const QJsonArray binary = {"AQID", "BAUG"};
    // sockets must be 1, so the raw frames were written to this client's connection.
    const QJsonObject written = peer->post("raw", {{"text", text}, {"binary", binary}});
    ASSERT_EQ(written.value("sockets").toInt(), 1);
    // The official encoder's binary event as well.
    peer->post("raw", {{"text",
                        QJsonArray{R"(452-/test,["two",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])"}},
                       {"binary", QJsonArray{"AA==", "AQ=="}}});
    peer->post("emit", {{"event", "after"}, {"args", QJsonArray{1}}});

    // "after" was sent last: once it is in, everything before it has been read.
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(events.cbegin(), events.cend(),
                           [](const QList<QVariant> &event) { return event.at(0).toString() == "after"; });
    }));
    ASSERT_TRUE(drainEvents());
    // After draining, only the control-character event and "after" have arrived; the binary events
    // and the stray binary frame produced no event.
    ASSERT_EQ(events.size(), 2) << "only the valid events arrive";
    // Control characters are text like any other.
    EXPECT_EQ(events.at(0).at(0).toString(), QString(QChar(0)) + QChar(1));
    EXPECT_EQ(events.at(1).at(0).toString(), "after");
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(disconnected.isEmpty());
}

TEST_F(SocketIoClientTest, InvalidUtf8TextFrameDropsTheConnectionWhichComesBack)
{
    // A WebSocket text frame must be UTF-8; QWebSocket fails such a
    // connection, and the client reconnects as after any transport loss.
    SocketIoClient client(optionsFor(*peer));
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    // The bytes are not valid UTF-8, so they are sent to the peer as base64 inside the JSON
    // control call.
    const QByteArray invalid = QByteArray("42/test,[\"") + "\xff\xfe\xc3" + "\"]";
    peer->post("raw", {{"textBytes", QJsonArray{QString::fromLatin1(invalid.toBase64())}}});
    ASSERT_TRUE(waitUntil([&] { return connected.size() == 2; }));
    EXPECT_EQ(disconnected.size(), 1);
    EXPECT_TRUE(client.isConnected());
}

TEST(SocketIoClientTimeoutTest, SilentServerTimesOutAndIsRetried)
{
    // Accepts the TCP connection and never answers the WebSocket handshake.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ManualClock clock;
    SocketIoOptions options;
    options.url = QUrl(QStringLiteral("http://127.0.0.1:%1/test").arg(silent.serverPort()));
    // With random fixed at 0 there is no jitter, so the first reconnection wait is exactly 1000.
    options.random = [] { return 0.0; };
    SocketIoClient client(withVirtualTime(options, clock));
    QSignalSpy errors(&client, &SocketIoClient::connectError);

    client.open();
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    // The only wait is the 20000 ms connection timeout; advancing past it reports "timeout" and
    // starts the 1000 ms reconnection wait.
    EXPECT_EQ(clock.activeIntervals(), QList<int>{20000});
    clock.advance(20000);

    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().at(0).toString(), "timeout");
    EXPECT_EQ(client.state(), SocketIoClient::State::WaitingToReconnect);
    EXPECT_EQ(clock.activeIntervals(), QList<int>{1000});
    // Closing while waiting to reconnect cancels that wait.
    client.close();
    EXPECT_EQ(client.state(), SocketIoClient::State::Disconnected);
    EXPECT_TRUE(clock.activeIntervals().isEmpty());
}

TEST(SocketIoClientBackoffTest, ReconnectionWaitsGrowInVirtualTimeUntilTheAttemptsRunOut)
{
    // A port with nothing listening: every attempt is refused at once.
    QTcpServer probe;
    // The port is taken from a listener that is then closed, so connections to it are refused
    // straight away.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    ManualClock clock;
    SocketIoOptions options;
    options.url = QUrl(QStringLiteral("http://127.0.0.1:%1/test").arg(port));
    options.random = [] { return 0.0; };
    options.reconnectionAttempts = 6;
    SocketIoClient client(withVirtualTime(options, clock));
    QSignalSpy errors(&client, &SocketIoClient::connectError);
    QSignalSpy attempts(&client, &SocketIoClient::reconnectAttempt);
    QSignalSpy failed(&client, &SocketIoClient::reconnectFailed);

    client.open();
    // These delays are a 1000 base doubled up to a 5000 cap with no jitter. Each advance fires one
    // attempt, which fails again. The seven errors are the first try plus six retries; after the
    // last one reconnectFailed is emitted, the state is Disconnected and no wait is left.
    const QList<int> expected = {1000, 2000, 4000, 5000, 5000, 5000};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(waitUntil([&] { return errors.size() == i + 1; })) << i;
        ASSERT_EQ(client.state(), SocketIoClient::State::WaitingToReconnect);
        EXPECT_EQ(clock.activeIntervals(), QList<int>{expected[i]});
        clock.advance(expected[i]);
        EXPECT_EQ(attempts.last().at(0).toInt(), i + 1);
    }
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(errors.size(), 7);
    EXPECT_EQ(client.state(), SocketIoClient::State::Disconnected);
    EXPECT_TRUE(clock.activeIntervals().isEmpty());
}

TEST_F(SocketIoClientTest, TooMuchEitherWayIsDroppedAndTheLinkStays)
{
    SocketIoOptions options = optionsFor(*peer);
    // Inbound messages above 1000 bytes are dropped by the client itself; the 2000-character event
    // exceeds that, while "small" passes.
    options.maxInboundMessageBytes = 1000;
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    QList<QJsonArray> news;
    client.on("news", [&](const QJsonArray &args, const SocketIoAck &) { news.append(args); });
    LogCapture logs;
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    // In: above the client's limit, dropped with one line naming it.
    peer->post("emit", {{"event", "news"}, {"args", QJsonArray{QString(2000, 'x')}}});
    peer->post("emit", {{"event", "news"}, {"args", QJsonArray{"small"}}});
    ASSERT_TRUE(waitUntil([&] { return !news.isEmpty(); }));
    EXPECT_EQ(news, QList<QJsonArray>{QJsonArray{"small"}});
    // Exactly one log line names the dropped event, and it must not contain the event's content.
    const QStringList dropped = logs.messages().filter("dropped the event \"news\" of");
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_FALSE(dropped.first().contains("xxxx"));

    // Out: above what the server accepts (its handshake's maxPayload, 1 MB),
    // not sent, so the server has no reason to end the connection.
    std::optional<QJsonArray> reply;
    // 1,200,000 characters exceed the server's 1 MB maxPayload, so the event is logged as not
    // sent. The acked "after" event and a connection count of 1 show that the link stayed up.
    client.emitEvent("echo", {QString(1'200'000, 'y')}, [&](const QJsonArray &args) { reply = args; });
    EXPECT_EQ(logs.messages().filter("did not send the event \"echo\"").size(), 1);
    client.emitEvent("after", {}, [&](const QJsonArray &args) { reply = args; });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->at(0).toString(), "ack");
    EXPECT_TRUE(eventsNamed(*peer, "echo").isEmpty());
    EXPECT_TRUE(disconnected.isEmpty());
    EXPECT_EQ(peer->log().value("connections").toInt(), 1);
}

TEST_F(SocketIoClientTest, EventsHeldWhileDisconnectedAreBoundedToTheNewest)
{
    SocketIoOptions options = optionsFor(*peer);
    options.maxBufferedEvents = 10;
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    int acked = 0;
    // Twenty-five events are queued before any connection with a bound of 10. Only the newest ten,
    // args 15 to 24, are sent and acked, and the dropped ones never call their ack.
    for (int i = 0; i < 25; ++i)
        client.emitEvent("held", {i}, [&](const QJsonArray &) { ++acked; });
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return acked == 10; }));
    const QJsonArray held = eventsNamed(*peer, "held");
    ASSERT_EQ(held.size(), 10);
    EXPECT_EQ(held.first().toObject().value("args").toString(), "[15]");
    EXPECT_EQ(held.last().toObject().value("args").toString(), "[24]");
}

TEST_F(SocketIoClientTest, AMessageBeyondTheTransportLimitEndsTheConnectionWhichComesBack)
{
    // Not held whole: the WebSocket refuses it, and the client connects
    // again as after any transport loss.
    SocketIoOptions options = optionsFor(*peer);
    options.maxInboundMessageBytes = 1000;
    // The 200,000-character event is above the 100,000-byte transport limit, so the transport
    // fails. It is not merely dropped at the 1000-byte inbound limit, and the client reconnects;
    // "small" then arrives on the second connection.
    options.maxTransportMessageBytes = 100'000;
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    QList<QJsonArray> news;
    client.on("news", [&](const QJsonArray &args, const SocketIoAck &) { news.append(args); });
    client.open();
    ASSERT_TRUE(waitUntil([&] { return !connected.isEmpty(); }));

    peer->post("emit", {{"event", "news"}, {"args", QJsonArray{QString(200'000, 'x')}}});
    ASSERT_TRUE(waitUntil([&] { return connected.size() == 2; }));
    ASSERT_EQ(disconnected.size(), 1);
    peer->post("emit", {{"event", "news"}, {"args", QJsonArray{"small"}}});
    ASSERT_TRUE(waitUntil([&] { return !news.isEmpty(); }));
    EXPECT_EQ(news, QList<QJsonArray>{QJsonArray{"small"}});
    EXPECT_EQ(peer->log().value("connections").toInt(), 2);
}
