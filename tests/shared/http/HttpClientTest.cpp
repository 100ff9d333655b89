/*
 * Drives the HTTP client against the test exam service under a virtual clock. The tests check the
 * headers each request carries, the single re-send after a receive time-out, how error statuses
 * and redirects reach the caller, and the hold while the service is unreachable. The fixture
 * builds a container over the service and subscribes to the HTTP provider. The client pointer is
 * valid only while that subscription lives. Time-outs and waits run on the container's clock, so
 * tests move time with advance() and count the intervals started at a given length: 2000 ms for
 * the re-send wait and 100 ms for each offline step.
 */
#include "ExamService.h"
#include "TestContainer.h"
#include "Wait.h"

#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/DeviceHeaders.h"
#include "shared/http/HttpProviders.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service must be up before the container points the client at it.
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        // The subscription keeps the provider, and so the client, alive for the whole test.
        handle = env->container.watch(httpProvider);
        client = handle.get<HttpClient>();
    }

    // Sends one request and waits for its callback. If none comes in time, it returns an Unknown
    // error so the test fails on its expectations instead of crashing.
    HttpResult send(HttpRequest request)
    {
        std::optional<HttpResult> result;
        // The context object lives only for this call; the callback is tied to it.
        QObject context;
        client->send(std::move(request), &context, [&](const HttpResult &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(HttpResult::left(HttpError::unknown(QStringLiteral("no answer"))));
    }

    static HttpRequest get(const QString &path)
    {
        HttpRequest request;
        request.path = path;
        return request;
    }

    // Counts how many virtual-clock intervals of exactly `ms` were started so far, including ones
    // that have already ended.
    int waitsOf(int ms) const { return static_cast<int>(env->clock->startedIntervals().count(ms)); }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription handle;
    HttpClient *client = nullptr;
};

TEST_F(HttpClientTest, EveryRequestCarriesOneSetOfDeviceHeadersAndTheStoredBearerToken)
{
    env->tokens->write(TokenStore::accessTokenKey, QStringLiteral("token-one"), {});
    HttpRequest request = get(QStringLiteral("/users/me"));
    // A User-Agent set by the caller must not survive beside the device hash; the check below
    // expects exactly one value.
    request.setHeader("User-Agent", "something else");
    send(request);

    QJsonArray log = service.requests();
    ASSERT_EQ(log.size(), 1);
    QJsonObject entry = log[0].toObject();
    // The expected hash is computed the same way the client computes it, from the default
    // identifier source.
    const QString hash = DeviceHeaders::deviceHash(*DeviceHeaders::deviceIdentifierText());
    EXPECT_EQ(ExamService::headerValues(entry, QStringLiteral("user-agent")), QStringList{hash});
    EXPECT_EQ(ExamService::headerValues(entry, QStringLiteral("Platform")), QStringList{QStringLiteral("windows")});
    EXPECT_EQ(ExamService::headerValues(entry, QStringLiteral("Device-Name")),
              QStringList{DeviceHeaders::computerName()});
    EXPECT_EQ(ExamService::headerValues(entry, QStringLiteral("Authorization")),
              QStringList{QStringLiteral("Bearer token-one")});

    // With no stored token the request goes out with no Authorization header at all, not an empty
    // one.
    env->tokens->remove(TokenStore::accessTokenKey, {});
    send(get(QStringLiteral("/users/me")));
    log = service.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(ExamService::headerValues(log[1].toObject(), QStringLiteral("Authorization")).isEmpty());
}

TEST_F(HttpClientTest, ReceiveTimeoutIsSentOnceMoreAfterTwoSecondsAndNeverAThirdTime)
{
    HttpOptions options = client->options();
    // A 300 ms receive time-out fires long before the scenario's 30 s delay.
    options.receiveTimeoutMs = 300;
    client->setOptions(options);
    // The answers come long after the virtual time-outs.
    service.addScenario({{"method", "GET"}, {"path", "/users/me"}, {"delayMs", 30'000}, {"times", 2}});

    std::optional<HttpResult> result;
    QObject context;
    client->send(get(QStringLiteral("/users/me")), &context, [&](const HttpResult &r) { result = r; });
    // Time is only advanced once the request has reached the service and its 300 ms time-out is
    // running, so the advance is sure to hit it.
    ASSERT_TRUE(
        waitUntil([&] { return service.requests().size() == 1 && env->clock->activeIntervals().contains(300); }));
    env->clock->advance(300);
    // The first time-out starts a 2000 ms wait; nothing has reached the caller yet and nothing has
    // been sent again.
    ASSERT_TRUE(waitUntil([&] { return waitsOf(2000) == 1; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(service.requests().size(), 1);

    env->clock->advance(2000);
    // The end of the wait sends the request a second time.
    ASSERT_TRUE(waitUntil([&] { return service.requests().size() == 2; }));
    EXPECT_FALSE(result);
    // The second time-out ends the call. The caller sees Unknown, with the receive time-out kept
    // as its cause.
    env->clock->advance(300);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->isLeft());
    EXPECT_EQ(result->left().kind, HttpError::Kind::Unknown);
    ASSERT_TRUE(result->left().cause);
    EXPECT_EQ(result->left().cause->kind, HttpError::Kind::ReceiveTimeout);

    // Another 7000 ms starts neither a second 2000 ms wait nor a 4000 ms one, so there is exactly
    // one re-send.
    env->clock->advance(7000);
    drainEvents();
    EXPECT_EQ(waitsOf(2000), 1);
    EXPECT_EQ(waitsOf(4000), 0);
    const QJsonArray log = service.requests();
    ASSERT_EQ(log.size(), 2);
    // The re-send is the same request: same path and the same device headers.
    EXPECT_EQ(log[1][QStringLiteral("path")], log[0][QStringLiteral("path")]);
    EXPECT_EQ(ExamService::headerValues(log[1].toObject(), QStringLiteral("user-agent")),
              ExamService::headerValues(log[0].toObject(), QStringLiteral("user-agent")));
}

TEST_F(HttpClientTest, ASuccessfulResendCompletesTheCall)
{
    HttpOptions options = client->options();
    // The time-out is 1000 ms; the scenario delays only the first answer, so the re-send gets the
    // service's ordinary reply.
    options.receiveTimeoutMs = 1000;
    client->setOptions(options);
    // The first answer comes long after the virtual time-out.
    service.addScenario({{"method", "POST"}, {"path", "/auth/exists"}, {"delayMs", 30'000}, {"times", 1}});

    std::optional<HttpResult> result;
    QObject context;
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/exists");
    request.body = R"({"identifier":"1234567890"})";
    client->send(request, &context, [&](const HttpResult &r) { result = r; });
    // Sent: the receive time-out runs.
    ASSERT_TRUE(
        waitUntil([&] { return service.requests().size() == 1 && env->clock->activeIntervals().contains(1000); }));
    // The time-out at 1000 ms, then the 2000 ms wait, then the re-send, whose 201 completes the
    // call.
    env->clock->advance(1000);
    ASSERT_TRUE(waitUntil([&] { return waitsOf(2000) == 1; }));
    env->clock->advance(2000);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->isRight());
    EXPECT_EQ(result->right().status, 201);
    const QJsonArray log = service.requests();
    ASSERT_EQ(log.size(), 2);
    // The re-send carries the same POST body as the first attempt.
    EXPECT_EQ(log[1][QStringLiteral("body")][QStringLiteral("identifier")].toString(), QStringLiteral("1234567890"));
}

TEST_F(HttpClientTest, ErrorStatusesReachTheCallerUnchangedAndTheirTextsHoldNoBodyOrHeader)
{
    env->tokens->write(TokenStore::accessTokenKey, QStringLiteral("secret-token"), {});
    // The service refuses this token with 401. The status reaches the caller as BadResponse, with
    // no wait and no second request.
    const HttpResult unauthorized = send(get(QStringLiteral("/users/me")));
    ASSERT_TRUE(unauthorized.isLeft());
    EXPECT_EQ(unauthorized.left().kind, HttpError::Kind::BadResponse);
    EXPECT_EQ(unauthorized.left().status(), 401);
    EXPECT_EQ(waitsOf(2000), 0);
    EXPECT_EQ(service.requests().size(), 1);

    service.addScenario(
        {{"path", "/auth/login"}, {"status", 500}, {"body", QJsonObject{{"message", "body-secret-4711"}}}});
    HttpRequest login;
    login.method = "POST";
    login.path = QStringLiteral("/auth/login");
    login.body = R"({"identifier":"1234567890","password":"4711"})";
    const HttpResult failed = send(login);
    ASSERT_TRUE(failed.isLeft());
    const QString text = failed.left().text();
    EXPECT_FALSE(text.isEmpty());
    // The error text must not repeat the password, the token, the auth scheme or a key of the
    // request body.
    for (const char *secret : {"4711", "secret-token", "Bearer", "identifier"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << text.toStdString();
}

// A redirect to another origin is never followed, so neither the token nor
// anything else of the request goes there.
TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheOriginOnly)
{
    // `elsewhere` differs from the base only in host, so it reaches the same service under another
    // origin. `samePlace` is a bare path, so it stays within the origin.
    env->tokens->write(TokenStore::accessTokenKey, QStringLiteral("token-two"), {});
    QUrl elsewhere(service.baseUrl() + QStringLiteral("users/elsewhere"));
    elsewhere.setHost(QStringLiteral("localhost")); // the same service, another origin
    const QString samePlace = QUrl(service.baseUrl() + QStringLiteral("users/here")).path();
    service.addScenario({{"path", "/users/me"},
                         {"status", 302},
                         {"times", 1},
                         {"headers", QJsonObject{{"location", elsewhere.toString()}}}});
    service.addScenario(
        {{"path", "/users/again"}, {"status", 307}, {"times", 1}, {"headers", QJsonObject{{"location", samePlace}}}});

    // The off-origin 302 comes back as the caller's error with its status, and no request follows
    // it.
    const HttpResult offsite = send(get(QStringLiteral("/users/me")));
    send(get(QStringLiteral("/users/again")));

    ASSERT_TRUE(offsite.isLeft());
    EXPECT_EQ(offsite.left().status(), 302);
    const QJsonArray log = service.requests();
    // Three entries: the unfollowed /users/me, then /users/again and the /users/here it was sent
    // on to.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0][QStringLiteral("path")].toString(), QStringLiteral("/users/me"));
    EXPECT_EQ(log[1][QStringLiteral("path")].toString(), QStringLiteral("/users/again"));
    EXPECT_EQ(log[2][QStringLiteral("path")].toString(), QStringLiteral("/users/here"));
    // The followed redirect keeps the bearer token.
    EXPECT_EQ(ExamService::headerValues(log[2].toObject(), QStringLiteral("Authorization")),
              QStringList{QStringLiteral("Bearer token-two")});
}

TEST_F(HttpClientTest, NoRequestLeavesWithoutTheDeviceIdentifier)
{
    // Without an identifier the client refuses to send, and the error text says why.
    DeviceHeaders::setMachineIdPath(QStringLiteral("/nonexistent/machine-id"));
    const HttpResult result = send(get(QStringLiteral("/")));
    // The default path is restored before any assertion, so a failure here cannot leave later
    // tests without an identifier.
    DeviceHeaders::setMachineIdPath({});
    ASSERT_TRUE(result.isLeft());
    EXPECT_TRUE(result.left().text().contains(QLatin1String("device identifier")));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(HttpClientTest, RaisedSendTimeoutKeepsEveryOtherOption)
{
    const HttpOptions before = client->options();
    // Only the send time-out changes; every other option is compared equal to the values before.
    client->raiseSendTimeout(120'000);
    HttpOptions expected = before;
    expected.sendTimeoutMs = 120'000;
    EXPECT_EQ(client->options(), expected);
}

// While the service is unreachable a request waits in 100 ms steps: at most
// 49 of them, fewer when the service comes back.
class OfflineHoldTest : public HttpClientTest
{
protected:
    // Sets up a service the connectivity probe cannot reach. The HEAD probe to "/" is held for 60
    // s, and the virtual clock then runs past the probe's time-out, which leaves the state
    // disconnected.
    void SetUp() override
    {
        HttpClientTest::SetUp();
        service.addScenario({{"method", "HEAD"}, {"path", "/"}, {"delayMs", 60000}, {"times", 1}});
        connectivityHandle = env->container.watch(connectivityProviderProvider);
        connectivity = connectivityHandle.get<ConnectivityProvider>();
        // The probe must have reached the service before its time-out is advanced.
        ASSERT_TRUE(waitUntil([&] { return service.log().size() == 1; }));
        env->clock->advance(ConnectivityProvider::probeTimeoutMs);
        ASSERT_EQ(connectivity->state().status, ConnectivityStatus::disconnected);
    }

    ProviderSubscription connectivityHandle;
    ConnectivityProvider *connectivity = nullptr;
};

TEST_F(OfflineHoldTest, LeavesAfterFortyNineWaitsWhenTheServiceStaysAway)
{
    std::optional<HttpResult> result;
    QObject context;
    client->send(get(QStringLiteral("/")), &context, [&](const HttpResult &r) { result = r; });
    // The first 100 ms step starts as soon as the request is held.
    ASSERT_TRUE(waitUntil([&] { return waitsOf(100) == 1; }));
    // Each advance ends one step and starts the next, so 48 advances bring the count of steps to
    // 49, a hold of at most 4900 ms.
    for (int i = 0; i < 48; ++i)
        env->clock->advance(100);
    EXPECT_EQ(waitsOf(100), 49);
    EXPECT_TRUE(service.requests().isEmpty());
    // Ending the 49th step starts no 50th. The request is sent even though the service still
    // counts as unreachable.
    env->clock->advance(100);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(waitsOf(100), 49);
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(OfflineHoldTest, LeavesAtTheNextStepOnceTheServiceIsBack)
{
    std::optional<HttpResult> result;
    QObject context;
    client->send(get(QStringLiteral("/")), &context, [&](const HttpResult &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return waitsOf(100) == 1; }));
    // Three advances after the first step bring the count to four steps.
    for (int i = 0; i < 3; ++i)
        env->clock->advance(100);
    // The network report starts a new probe; the held request notices the connected state only
    // when its current step ends.
    connectivity->onNetworkChanged(QNetworkInformation::Reachability::Online);
    ASSERT_TRUE(waitUntil([&] { return connectivity->state().status == ConnectivityStatus::connected; }));
    env->clock->advance(100);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->isRight());
    // The request left after the fourth step, with no fifth started.
    EXPECT_EQ(waitsOf(100), 4);
}

} // namespace
