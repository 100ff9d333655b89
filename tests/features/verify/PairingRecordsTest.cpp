/*
 * Checks the pairing between the desktop and a phone. It covers the signed token the WebSocket
 * server shows as QR data, the key it signs with, the messages both sides exchange, the order of
 * local addresses placed in the token, and VerifyProvider's steps. Token tests use a manual clock
 * and a fixed key, so signatures can be compared with a known token, and one test runs the
 * phone-side checker as a separate process. The remaining tests feed table-driven inputs to the
 * readers and writers and compare exact JSON bytes.
 */
#include "ManualClock.h"
#include "PhoneStandIn.h"

#include "features/verify/data/BaseMessageQrcodeModel.h"
#include "features/verify/data/NetworkAddresses.h"
#include "features/verify/data/PairingKey.h"
#include "features/verify/data/PhoneMessage.h"
#include "features/verify/data/QrcodePeerModel.h"
#include "features/verify/data/SyncFromServer.h"
#include "features/verify/domain/VerifyProvider.h"
#include "features/verify/domain/WebSocketServer.h"

#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// A key of the bytes 0..63, and the token for the payload below computed
// with openssl (`openssl dgst -sha256 -mac HMAC -macopt hexkey:0001..3f`).
const QByteArray knownJwk =
    R"({"kty":"oct","k":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0-Pw"})";
// Compact JSON with the keys in the order ips, port, date; QrcodePeerModel must write exactly
// these bytes.
const QByteArray knownPayload = R"({"ips":["192.168.1.20","10.0.0.5"],"port":5265,"date":1765000000})";
// Three dot-joined base64url parts, header, claims and signature, as payloadOf below splits them.
const QByteArray knownToken =
    "eyJhbGciOiJIUzI1NiJ9."
    "eyJleHAiOjE0NDAwLCJpc3MiOiJhbGljZSIsInN1YiI6IjEyMzQ1Njc4OTAiLCJkYXRhIjoie1wiaXBzXCI6W1wiMTkyLjE2OC4xLjIwXCIsXCIx"
    "MC4wLjAuNVwiXSxcInBvcnRcIjo1MjY1LFwiZGF0ZVwiOjE3NjUwMDAwMDB9In0."
    "HoLzwA_j0tobgoS8V4sF--1RUggQKBGOWeEr8pvS2I8";

// Returns the decoded second section of a dotted token, read as base64url without '=' padding, the
// way JWT parts are written.
QByteArray payloadOf(const QString &token)
{
    return QByteArray::fromBase64(token.section(u'.', 1, 1).toLatin1(),
                                  QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

class PairingTokenTest : public ::testing::Test
{
protected:
    // Port 0 lets the system choose a free port, which the server reports through serverPort. Key,
    // addresses and user name are fixed functions, so every token is reproducible, and addresses
    // is captured by value.
    WebSocketServer::Environment environment(const QStringList &addresses = {u"192.168.1.20"_s, u"10.0.0.5"_s})
    {
        WebSocketServer::Environment env;
        env.port = 0;
        env.key = [] { return PairingKey::fromJwk(knownJwk); };
        env.addresses = [addresses] { return addresses; };
        env.userName = [] { return u"examinee"_s; };
        return env;
    }

    // 1765000000.4 s: the token's date rounds to 1765000000.
    exam::testing::ManualClock clock{QDateTime::fromMSecsSinceEpoch(1765000000400LL, Qt::UTC)};
};

TEST_F(PairingTokenTest, SignsTheClaimsAsAnIndependentHmacDoes)
{
    WebSocketServer server(&clock, nullptr, nullptr, nullptr, environment());
    // jwtMaker signs a given payload, so with the fixed key its output must match the precomputed
    // token byte for byte.
    EXPECT_EQ(server.jwtMaker(knownPayload), knownToken);
    const QrcodePeerModel peer{{u"192.168.1.20"_s, u"10.0.0.5"_s}, 5265, 1765000000};
    EXPECT_EQ(peer.toJson().toJson(), knownPayload);
}

// The claims come in a fixed order with a fixed "exp"; the data claim is a
// JSON text of the addresses, the bound port and the time in seconds. The
// same second gives the same token; the token changes with the second.
TEST_F(PairingTokenTest, TokenCarriesAddressesPortAndSecond)
{
    WebSocketServer server(&clock, nullptr, nullptr, nullptr, environment());
    // Non-zero means the port 0 request was bound to a real port.
    ASSERT_NE(server.serverPort(), 0);
    const QString first = server.qrCodeData();
    ASSERT_FALSE(first.isEmpty());
    const QByteArray payload = payloadOf(first);
    // The claims start in a fixed order, and data is a JSON text inside a string, hence the
    // escaped quotes.
    EXPECT_TRUE(payload.startsWith(R"({"exp":14400,"iss":"alice","sub":"1234567890","data":"{\"ips\":)"))
        << payload.toStdString();

    const QJsonObject claims = QJsonDocument::fromJson(payload).object();
    const QJsonObject data = QJsonDocument::fromJson(claims.value(u"data"_s).toString().toUtf8()).object();
    EXPECT_EQ(data.value(u"ips"_s).toArray(), QJsonArray({u"192.168.1.20"_s, u"10.0.0.5"_s}));
    EXPECT_EQ(data.value(u"port"_s).toInt(), server.serverPort());
    EXPECT_EQ(data.value(u"date"_s).toInteger(), 1765000000);

    // Asking again within the same second gives the same token.
    server.getQrCode();
    EXPECT_EQ(server.qrCodeData(), first);
    // After one token period the second the server reads is 1765000003, while exp stays the same.
    clock.advance(WebSocketServer::tokenPeriodMs);
    EXPECT_NE(server.qrCodeData(), first);
    const QJsonObject later = QJsonDocument::fromJson(payloadOf(server.qrCodeData())).object();
    EXPECT_EQ(later.value(u"exp"_s).toInt(), 14400);
    EXPECT_EQ(QJsonDocument::fromJson(later.value(u"data"_s).toString().toUtf8()).object().value(u"date"_s).toInteger(),
              1765000003);
}

// A run script may ask for each token in a file, for a phone stand-in.
TEST_F(PairingTokenTest, TokenGoesToTheFileARunScriptNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pairing-token"_s);
    // Environment::system() takes the path while the variable is set, since the file is still
    // written after it is unset. The test then swaps in the fixed port, key and addresses and
    // keeps the rest.
    qputenv("EXAM_PAIRING_TOKEN_FILE", path.toUtf8());
    WebSocketServer::Environment env = WebSocketServer::Environment::system();
    qunsetenv("EXAM_PAIRING_TOKEN_FILE");
    const WebSocketServer::Environment ours = environment();
    env.port = ours.port;
    env.key = ours.key;
    env.addresses = ours.addresses;
    WebSocketServer server(&clock, nullptr, nullptr, nullptr, env);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the current QR text.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), server.qrCodeData());
}

TEST_F(PairingTokenTest, NoAddressKeepsTheLastToken)
{
    // Captured by reference below, so changing this list changes what the server sees.
    QStringList addresses;
    WebSocketServer::Environment env = environment();
    env.addresses = [&addresses] { return addresses; };
    WebSocketServer server(&clock, nullptr, nullptr, nullptr, env);
    // With no address, no token is made at construction.
    EXPECT_FALSE(server.state().qrCodeData.has_value());
    addresses = {u"10.1.2.3"_s};
    server.getQrCode();
    const QString token = server.qrCodeData();
    EXPECT_FALSE(token.isEmpty());
    addresses.clear();
    // A new period with no address keeps the last token instead of clearing it.
    clock.advance(WebSocketServer::tokenPeriodMs);
    EXPECT_EQ(server.qrCodeData(), token);
}

// The phone's library (jose) accepts the token with the shared key and
// rejects it with another.
TEST_F(PairingTokenTest, PhoneLibraryVerifiesTheToken)
{
    WebSocketServer server(&clock, nullptr, nullptr, nullptr, environment());
    PhoneStandIn phone(server.qrCodeData(), QString::fromLatin1(knownJwk), {u"--check-only"_s, u"true"_s});
    ASSERT_EQ(phone.finish(), 0) << phone.errorOutput().toStdString();
    const QJsonObject token = phone.event(u"token"_s);
    EXPECT_EQ(token.value(u"header"_s).toObject(), QJsonObject({{u"alg"_s, u"HS256"_s}}));
    EXPECT_EQ(token.value(u"claims"_s).toObject().value(u"iss"_s).toString(), u"alice"_s);
    EXPECT_EQ(token.value(u"peer"_s).toObject().value(u"port"_s).toInt(), server.serverPort());

    // A freshly generated key must make the check fail with exit code 1 and no token event.
    const QByteArray otherKey = PairingKey::generateJwk();
    PhoneStandIn stranger(server.qrCodeData(), QString::fromLatin1(otherKey), {u"--check-only"_s, u"true"_s});
    EXPECT_EQ(stranger.finish(), 1);
    EXPECT_TRUE(stranger.event(u"token"_s).isEmpty());
}

TEST(PairingKeyTest, ReadsOnlySixtyFourByteOctKeys)
{
    struct Case
    {
        QByteArray jwk;
        bool ok;
    };
    // Only kty oct with a k that decodes as base64url to 64 bytes is accepted. A wrong type, a
    // short k, characters outside base64url, a missing k and non-JSON all fail.
    const Case cases[] = {
        {knownJwk, true},
        {R"({"kty":"RSA","k":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0-Pw"})",
         false},
        {R"({"kty":"oct","k":"AAECAw"})", false},
        {R"({"kty":"oct","k":"!!!ECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0-Pw"})",
         false},
        {R"({"kty":"oct"})", false},
        {"not json", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jwk.toStdString());
        const Result<QByteArray> key = PairingKey::fromJwk(c.jwk);
        EXPECT_EQ(key.isRight(), c.ok);
        if (key.isLeft())
            EXPECT_FALSE(key.left().contains(u"AAEC"_s)); // the key is never quoted
    }
    EXPECT_EQ(PairingKey::fromJwk(knownJwk).right(), [] {
        QByteArray bytes;
        for (int i = 0; i < 64; ++i)
            bytes.append(char(i));
        return bytes;
    }());
}

// Without the environment variable a key is made once and kept.
TEST(PairingKeyTest, MakesOneKeyPerInstallAndTheEnvironmentWins)
{
    // Clears both sources, the environment variable and the stored setting, so load must create a
    // key.
    qunsetenv(PairingKey::environmentVariable);
    QSettings().remove(PairingKey::settingKey);
    const Result<QByteArray> first = PairingKey::load();
    ASSERT_TRUE(first.isRight()) << first.left().toStdString();
    const QJsonObject stored =
        QJsonDocument::fromJson(QSettings().value(PairingKey::settingKey).toByteArray()).object();
    // 64 bytes are 512 bits, and at 6 bits per character, base64url without padding needs 86
    // characters.
    EXPECT_EQ(stored.value(u"k"_s).toString().size(), 86);
    // A second load returns the stored key instead of making a new one.
    EXPECT_EQ(PairingKey::load().right(), first.right());

    // The environment key wins over the stored one, and it is unset afterwards so the stored key
    // applies again.
    qputenv(PairingKey::environmentVariable, knownJwk);
    EXPECT_EQ(PairingKey::load().right(), PairingKey::fromJwk(knownJwk).right());
    qunsetenv(PairingKey::environmentVariable);
}

TEST(PairingMessagesTest, ReadsPhoneMessagesByTheirOwnKind)
{
    struct Case
    {
        const char *text;
        bool ok;
        std::optional<MessageType> type;
        std::optional<PhoneMessageData> data;
    };
    // For confirmPeer, a missing or null data gives no data, but data that is present must be an
    // object with a boolean canNext. verify needs both booleans, and firstPeer ignores its data. A
    // missing messageType still reads, while an unknown or non-text type, a top-level list and
    // non-JSON fail.
    const Case cases[] = {
        {R"({"messageType":"confirmPeer","data":{"canNext":true}})", true, MessageType::confirmPeer, ConfirmPeer{true}},
        {R"({"messageType":"confirmPeer","data":{"canNext":false}})", true, MessageType::confirmPeer,
         ConfirmPeer{false}},
        {R"({"messageType":"confirmPeer"})", true, MessageType::confirmPeer, std::nullopt},
        {R"({"messageType":"confirmPeer","data":null})", true, MessageType::confirmPeer, std::nullopt},
        {R"({"messageType":"confirmPeer","data":{}})", false, {}, {}},
        {R"({"messageType":"confirmPeer","data":{"canNext":null}})", false, {}, {}},
        {R"({"messageType":"confirmPeer","data":{"canNext":"true"}})", false, {}, {}},
        {R"({"messageType":"confirmPeer","data":[true]})", false, {}, {}},
        {R"({"messageType":"verify","data":{"faceVerfiy":true,"roomVerfiy":false}})", true, MessageType::verify,
         VerifyMobile{true, false}},
        {R"({"messageType":"verify","data":{"faceVerfiy":true}})", false, {}, {}},
        {R"({"messageType":"verify","data":{"faceVerfiy":1,"roomVerfiy":true}})", false, {}, {}},
        {R"({"messageType":"firstPeer","data":{"anything":1}})", true, MessageType::firstPeer, std::nullopt},
        {R"({"messageType":"firstPeer","data":7})", true, MessageType::firstPeer, std::nullopt},
        {R"({"data":{"canNext":true}})", true, std::nullopt, std::nullopt},
        {R"({"messageType":"hello","data":{}})", false, {}, {}},
        {R"({"messageType":5})", false, {}, {}},
        {R"([{"messageType":"verify"}])", false, {}, {}},
        {R"(not json)", false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Result<PhoneMessage> read = readPhoneMessage(QByteArray(c.text));
        // ASSERT stops the test at the first case whose success differs; failed reads have no
        // fields to compare.
        ASSERT_EQ(read.isRight(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(read.right().messageType, c.type);
        EXPECT_EQ(read.right().data, c.data);
    }
}

TEST(PairingMessagesTest, WritesEveryMessageInItsKeyOrder)
{
    // The user name is written as raw UTF-8 text, not escaped, and the data keys keep the order
    // pcName, userId, examId, timeStamp.
    const BaseMessageQrcodeModel<SyncFromServer> greeting{MessageType::firstPeer,
                                                          SyncFromServer{u"کاربر"_s, 7, 0, 1765000000}};
    EXPECT_EQ(greeting.toJson().toJson(),
              QByteArray(R"({"messageType":"firstPeer","data":{"pcName":"کاربر","userId":7,"examId":0,)"
                         R"("timeStamp":1765000000}})"));
    const PhoneMessage confirm{MessageType::confirmPeer, ConfirmPeer{true}};
    // Writes whichever record the variant holds through that record's own toJson;
    // PhoneMessage::toJson takes this function to write its data.
    const auto writeData = [](const PhoneMessageData &data) {
        return std::visit([](const auto &record) { return record.toJson(); }, data);
    };
    EXPECT_EQ(confirm.toJson(writeData).toJson(),
              QByteArray(R"({"messageType":"confirmPeer","data":{"canNext":true}})"));
    const PhoneMessage verify{MessageType::verify, VerifyMobile{true, false}};
    EXPECT_EQ(verify.toJson(writeData).toJson(),
              QByteArray(R"({"messageType":"verify","data":{"faceVerfiy":true,"roomVerfiy":false}})"));
    // An empty message writes both keys as null.
    EXPECT_EQ(PhoneMessage{}.toJson(writeData).toJson(), QByteArray(R"({"messageType":null,"data":null})"));
}

TEST(NetworkAddressesTest, ListsOnlyReachableIpv4Addresses)
{
    // Runs on the real machine's interfaces; an empty list passes.
    for (const QString &text : NetworkAddresses::localAddresses()) {
        const QHostAddress address(text);
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << text.toStdString();
        EXPECT_FALSE(address.isLoopback()) << text.toStdString();
        EXPECT_FALSE(address.isLinkLocal()) << text.toStdString();
    }
}

// The token's address list: the Wi-Fi address first (a phone tries the
// addresses in order and is usually on the Wi-Fi), then every reachable IPv4
// address in the system's order, the Wi-Fi one again among them.
TEST(NetworkAddressesTest, PutsTheWifiAddressFirst)
{
    using Interface = NetworkAddresses::Interface;
    // Each Interface below is a Wi-Fi flag and that interface's addresses.
    const QHostAddress ethernet(u"192.168.1.20"_s);
    const QHostAddress wifi(u"10.0.0.5"_s);
    const QHostAddress wifiSecond(u"10.0.0.6"_s);
    const QHostAddress loopback(u"127.0.0.1"_s);
    const QHostAddress linkLocal(u"169.254.10.1"_s);
    const QHostAddress ipv6(u"fe80::1"_s);
    const QHostAddress docker(u"172.17.0.1"_s);
    const struct
    {
        const char *name;
        QList<Interface> interfaces;
        QStringList expected;
    } cases[] = {
        {"Wi-Fi listed after the cable",
         {{false, {loopback}}, {false, {ethernet}}, {true, {wifi}}},
         {u"10.0.0.5"_s, u"192.168.1.20"_s, u"10.0.0.5"_s}},
        {"Wi-Fi's first reachable address only",
         {{true, {ipv6, linkLocal, wifi, wifiSecond}}, {false, {docker}}},
         {u"10.0.0.5"_s, u"10.0.0.5"_s, u"10.0.0.6"_s, u"172.17.0.1"_s}},
        {"no Wi-Fi: the system's order",
         {{false, {docker}}, {false, {ethernet, ipv6}}},
         {u"172.17.0.1"_s, u"192.168.1.20"_s}},
        {"a Wi-Fi that is down or has no IPv4 address is not first",
         {{false, {ethernet}}, {false, {wifi}}, {true, {ipv6, linkLocal}}},
         {u"192.168.1.20"_s, u"10.0.0.5"_s}},
        {"of two Wi-Fi interfaces the first with an address",
         {{true, {ipv6}}, {true, {wifiSecond}}, {true, {wifi}}},
         {u"10.0.0.6"_s, u"10.0.0.6"_s, u"10.0.0.5"_s}},
        {"loopback and link-local only: nothing to offer", {{false, {loopback}}, {true, {linkLocal}}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetworkAddresses::localAddresses(c.interfaces), c.expected);
    }
}

// Step and face state can be set in either order with the same result; at scanEnvironment with
// dontScan, both positions read 1.
TEST(VerifyProviderTest, StepAndFaceStateMoveIndependently)
{
    VerifyProvider fresh;
    EXPECT_EQ(fresh.state().verificationStep, VerificationStep::scanQrCode);
    EXPECT_EQ(fresh.state().scanFaceState, std::nullopt);
    EXPECT_EQ(fresh.state().status, ResponseStatus::INIT);

    VerifyProvider faceFirst;
    faceFirst.changeScanFaceState(ScanFaceState::scaned);
    faceFirst.setStepVerification();
    EXPECT_EQ(faceFirst.state().verificationStep, VerificationStep::scanEnvironment);
    EXPECT_EQ(faceFirst.state().scanFaceState, ScanFaceState::scaned);

    VerifyProvider stepFirst;
    stepFirst.setStepVerification();
    stepFirst.changeScanFaceState(ScanFaceState::dontScan);
    EXPECT_EQ(stepFirst.state().verificationStep, VerificationStep::scanEnvironment);
    EXPECT_EQ(stepFirst.state().scanFaceState, ScanFaceState::dontScan);
    EXPECT_EQ(stepFirst.state().stepPosition(), 1);
    EXPECT_EQ(stepFirst.state().scanFacePosition(), 1);
}

} // namespace
