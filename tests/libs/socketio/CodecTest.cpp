/*
 * Tests the Socket.IO and Engine.IO codecs as pure functions over byte strings. Socket.IO packets
 * are encoded from type, namespace, ack id and JSON data, and decoded back, including binary
 * attachment counts. Malformed text is rejected, and the event name can be peeked from a truncated
 * packet. Engine.IO frames carry a one-digit type before the data, and the open handshake's JSON
 * is checked for its required fields.
 */
#include "socketio/EngineIoPacket.h"
#include "socketio/SocketIoPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace exam::socketio;
using Type = SocketIoPacket::Type;

namespace {

QJsonValue json(const char *text)
{
    // Empty text stands for a packet with no data and maps to Undefined. Otherwise the text is
    // wrapped in a list, so a bare scalar such as a connect error's quoted message parses as a
    // value too.
    if (!*text)
        return QJsonValue(QJsonValue::Undefined);
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

} // namespace

TEST(SocketIoPacketTest, EncodesEveryShape)
{
    struct Case
    {
        Type type;
        QString nsp;
        std::optional<qint64> id;
        QByteArray data;
        QByteArray expected;
    };
    // The type digit comes first. The namespace and a comma follow unless the namespace is "/",
    // then the id, then the data. For example, Event on "/chat" with id 12 gives "2/chat,12[...]";
    // Disconnect on "/admin" keeps its comma with no data; Connect on "/" with nothing is just
    // "0".
    const Case cases[] = {
        {Type::Connect, "/", std::nullopt, "", "0"},
        {Type::Connect, "/environment", std::nullopt, R"({"token":"t"})", R"(0/environment,{"token":"t"})"},
        {Type::Disconnect, "/admin", std::nullopt, "", "1/admin,"},
        {Type::Event, "/", std::nullopt, R"(["hello",1])", R"(2["hello",1])"},
        {Type::Event, "/chat", 12, R"(["q"])", R"(2/chat,12["q"])"},
        {Type::Ack, "/", 0, "[]", "30[]"},
        {Type::Ack, "/chat", 7, R"(["ok"])", R"(3/chat,7["ok"])"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SocketIoPacket::encode(c.type, c.nsp, c.id, c.data), c.expected) << c.expected.constData();
}

TEST(SocketIoPacketTest, DecodesValidPackets)
{
    struct Case
    {
        QByteArray text;
        Type type;
        QString nsp;
        std::optional<qint64> id;
        int attachments;
        const char *data;
    };
    // For binary types the attachment count and "-" come before the namespace: "51-/chat,..." is a
    // binary event with one attachment, and "62-3[...]" is a binary ack with two attachments and
    // id 3.
    const Case cases[] = {
        {"0", Type::Connect, "/", std::nullopt, 0, ""},
        {R"(0/environment,{"sid":"abc"})", Type::Connect, "/environment", std::nullopt, 0, R"({"sid":"abc"})"},
        {"1/environment,", Type::Disconnect, "/environment", std::nullopt, 0, ""},
        {R"(2["news",{"a":1}])", Type::Event, "/", std::nullopt, 0, R"(["news",{"a":1}])"},
        {R"(2/chat,42["q","x"])", Type::Event, "/chat", 42, 0, R"(["q","x"])"},
        {R"(3/chat,5["ok"])", Type::Ack, "/chat", 5, 0, R"(["ok"])"},
        {R"(4/env,{"message":"unauthorized","data":{"code":1}})", Type::ConnectError, "/env", std::nullopt, 0,
         R"({"message":"unauthorized","data":{"code":1}})"},
        {R"(4"bare message")", Type::ConnectError, "/", std::nullopt, 0, R"("bare message")"},
        {R"(51-/chat,["file",{"_placeholder":true,"num":0}])", Type::BinaryEvent, "/chat", std::nullopt, 1,
         R"(["file",{"_placeholder":true,"num":0}])"},
        {R"(62-3[{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])", Type::BinaryAck, "/", 3, 2,
         R"([{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])"},
        {R"(2["پیام","سلام دنیا"])", Type::Event, "/", std::nullopt, 0, R"(["پیام","سلام دنیا"])"},
    };
    for (const Case &c : cases) {
        const auto packet = SocketIoPacket::decode(c.text);
        ASSERT_TRUE(packet.has_value()) << c.text.constData();
        EXPECT_EQ(packet->type, c.type) << c.text.constData();
        EXPECT_EQ(packet->nsp, c.nsp) << c.text.constData();
        EXPECT_EQ(packet->id, c.id) << c.text.constData();
        EXPECT_EQ(packet->attachments, c.attachments) << c.text.constData();
        EXPECT_EQ(packet->data, json(c.data)) << c.text.constData();
    }
}

TEST(SocketIoPacketTest, RejectsMalformedPackets)
{
    // Each entry must yield no packet. This covers bad type digits, missing or wrongly shaped data
    // for the type, a namespace without its comma, trailing text, the reserved names connect and
    // disconnect, and an id of 16 digits.
    const QByteArray cases[] = {
        "",
        "x",
        "7", // unknown type
        "9[\"a\"]",
        "2",          // event without data
        "2[]",        // event without a name
        "2[1,2]",     // name not a text
        "2{\"a\":1}", // event data not a list
        "2[\"a\"",    // broken JSON
        "2[\"a\"]trailing",
        "2/chat[\"a\"]", // namespace without its comma
        "3[\"ok\"]",     // ack without an id
        "3/chat,4{}",    // ack data not a list
        "0[]",           // connect data not an object
        "1/chat,{}",     // disconnect with data
        "4",             // connect error without data
        "4[1]",
        "5[\"a\"]", // binary event without attachment count
        "5x-[\"a\"]",
        "51[\"a\"]",
        "2[\"connect\"]", // reserved names
        "2[\"disconnect\",1]",
        "2/chat,1234567890123456[\"a\"]", // ack id too long
        "2\"text\"",
    };
    for (const QByteArray &text : cases)
        EXPECT_FALSE(SocketIoPacket::decode(text).has_value()) << text.constData();
}

TEST(SocketIoPacketTest, PeeksTheEventNameOfAPacketTooLargeToRead)
{
    // The rest of the packet is never read: here it is cut off or broken.
    const QList<QPair<QByteArray, QString>> cases{
        {R"(2["ping",{"data":"xxxx)", "ping"},
        {R"(2/environment,["examWarning",{)", "examWarning"},
        {R"(2/environment,17["asked",)", "asked"},
        {R"(51-/environment,["binary",{"_placeholder":true)", "binary"},
        {R"(2["quote\"d",1])", R"(quote\"d)"},
        {R"(2[")" + QByteArray(200, 'n'), QString(64, u'n')},
        {R"(3/environment,5["an ack"])", ""},
        {R"(4{"message":"no event"})", ""},
        {R"(2{"not":"a list"})", ""},
        {R"(2/environment)", ""},
        {"", ""},
    };
    for (const auto &[packet, name] : cases)
        EXPECT_EQ(SocketIoPacket::peekEventName(packet), name) << packet.constData();
}

TEST(EngineIoPacketTest, EncodesAndDecodesFrames)
{
    EXPECT_EQ(EngineIoPacket::encode(EngineIoPacket::Type::Pong), "3");
    // A Message frame is "4" followed by the Socket.IO packet, so "40" decodes as a Message
    // carrying "0".
    EXPECT_EQ(EngineIoPacket::encode(EngineIoPacket::Type::Message, "2[\"a\"]"), "42[\"a\"]");

    struct Case
    {
        QByteArray frame;
        std::optional<EngineIoPacket::Type> type;
        QByteArray data;
    };
    // Empty frames, an unknown type digit and a non-digit first byte decode to nothing.
    const Case cases[] = {
        {"2", EngineIoPacket::Type::Ping, ""},
        {"3probe", EngineIoPacket::Type::Pong, "probe"},
        {"40", EngineIoPacket::Type::Message, "0"},
        {"6", EngineIoPacket::Type::Noop, ""},
        {"1", EngineIoPacket::Type::Close, ""},
        {"", std::nullopt, ""},
        {"7", std::nullopt, ""},
        {"a4", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        const auto packet = EngineIoPacket::decode(c.frame);
        ASSERT_EQ(packet.has_value(), c.type.has_value()) << c.frame.constData();
        if (packet) {
            EXPECT_EQ(packet->type, *c.type);
            EXPECT_EQ(packet->data, c.data);
        }
    }
}

TEST(EngineIoPacketTest, ReadsTheOpenHandshake)
{
    const auto ok = EngineIoHandshake::parse(
        R"({"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->sid, "lv_VI97HAXpY6yYWAAAC");
    EXPECT_EQ(ok->pingInterval, 25000);
    EXPECT_EQ(ok->pingTimeout, 20000);
    EXPECT_EQ(ok->maxPayload, 1000000);

    // A missing sid, a zero interval, an interval given as a string, and one as large as 1e12 all
    // fail, as do input that is not an object and broken JSON.
    const QByteArray bad[] = {
        "",
        "[]",
        "{bad",
        R"({"pingInterval":1,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":0,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":"25000","pingTimeout":1})",
        R"({"sid":"a","pingInterval":1e12,"pingTimeout":1})",
    };
    for (const QByteArray &text : bad)
        EXPECT_FALSE(EngineIoHandshake::parse(text).has_value()) << text.constData();
}
