/*
 * Tests the sign-in flow of AuthProvider against the local ExamService inside a TestContainer. It
 * covers the identifier check, the code request and login, form checks that send nothing, an
 * unusable token store, the resend countdown, refresh at launch and logout. The SignInTest fixture
 * watches the auth provider and reads the router and countdown. Its call and stored helpers turn
 * callback-based calls into plain results by waiting until each callback runs. Each test then
 * compares the service's request log with the expected paths, bodies and headers. Two standalone
 * tests check how the sign-in answers are written back to JSON and AuthState's text form.
 */
#include "ExamService.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "features/auth/AuthProviders.h"
#include "features/auth/data/AuthRepositoryImpl.h"
#include "features/auth/domain/AuthProvider.h"
#include "features/auth/domain/CountdownProvider.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/DeviceHeaders.h"
#include "shared/http/HttpProviders.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

class SignInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        // The watch subscription is kept in the fixture for the whole test, and auth is taken from
        // it.
        authHandle = env->container.watch(authProviderProvider);
        auth = authHandle.get<AuthProvider>();
        router = env->container.read(routerProvider);
        countdown = env->container.read(countdownProviderProvider);
    }

    std::optional<QString> stored(const QString &key)
    {
        // The outer optional is set once the read answers, and the inner one is the stored value
        // or nullopt. If the read never answers, value_or turns that into nullopt.
        std::optional<std::optional<QString>> value;
        env->tokens->read(key, [&](const std::optional<QString> &v) { value = v; });
        EXPECT_TRUE(waitUntil([&] { return value.has_value(); }));
        return value.value_or(std::nullopt);
    }

    void store(const QString &access, const QString &refresh)
    {
        env->tokens->write(TokenStore::accessTokenKey, access, {});
        env->tokens->write(TokenStore::refreshTokenKey, refresh, {});
    }

    // Returns whatever the callback passed, which can be nullopt: an EXISTS check that moves to
    // the recover screen gives nullopt, and a good code login gives true.
    std::optional<bool> call(const AuthRequestEntity &entity, AuthPageState page, bool isRecentCode = false)
    {
        bool answered = false;
        std::optional<bool> result;
        auth->call(entity, page, isRecentCode, &context, [&](std::optional<bool> r) {
            answered = true;
            result = r;
        });
        EXPECT_TRUE(waitUntil([&] { return answered; }));
        return result;
    }

    bool settled() const
    {
        // INIT is excluded as well as LOADING, so a call that has not started yet does not count
        // as settled.
        return auth->state().status != ResponseStatus::LOADING && auth->state().status != ResponseStatus::INIT;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription authHandle;
    AuthProvider *auth = nullptr;
    Router *router = nullptr;
    CountdownProvider *countdown = nullptr;
    // Used as the receiver context for every auth, connectivity and http callback in these tests.
    QObject context;
};

TEST_F(SignInTest, OneTimeCodeSignInFromIdentifierToTheNextAuthorisedRequest)
{
    exam::testing::MessageCatcher messages;
    router->goNamed(QStringLiteral("auth"));
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));

    const QString identifier = ExamService::demoIdentifier;
    // A known identifier answers nullopt, sends the code and opens the recover screen with the
    // countdown at 10.
    EXPECT_EQ(call({identifier, {}, {}}, AuthPageState::EXISTS), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("recover"); }));
    EXPECT_EQ(auth->state().status, ResponseStatus::SUCCESS);
    EXPECT_FALSE(auth->state().phoneText().isEmpty());
    EXPECT_EQ(countdown->state(), 10);

    const QString code = service.lastCode();
    // lastCode is the code the service issued for the recover request, and it has four characters.
    ASSERT_EQ(code.size(), 4);
    // Logging in with that code answers true, and both tokens are stored afterwards.
    EXPECT_EQ(call({identifier, {}, code}, AuthPageState::SENDCODE), std::optional<bool>(true));
    EXPECT_EQ(auth->state().status, ResponseStatus::SUCCESS);
    const auto access = stored(TokenStore::accessTokenKey);
    const auto refresh = stored(TokenStore::refreshTokenKey);
    ASSERT_TRUE(access && refresh);

    router->replaceNamed(QStringLiteral("home"));
    ASSERT_TRUE(waitUntil([&] { return router->location().startsWith(QLatin1String("/home")); }));

    // The next request of any repository carries the new bearer token.
    auto http = env->container.watch(httpProvider);
    std::optional<HttpResult> me;
    HttpRequest request;
    request.path = QStringLiteral("/users/me");
    http.get<HttpClient>()->send(request, &context, [&](const HttpResult &r) { me = r; });
    ASSERT_TRUE(waitUntil([&] { return me.has_value(); }));
    EXPECT_TRUE(me->isRight());

    const QJsonArray log = service.requests();
    EXPECT_EQ(service.requestPaths(), (QStringList{"/auth/exists", "/auth/recover", "/auth/login", "/users/me"}));
    // The login body is the third request. The code travels as password, alongside the hashed
    // device identifier, the platform and the computer name.
    const QJsonObject login = log[2][QStringLiteral("body")].toObject();
    EXPECT_EQ(login[QStringLiteral("identifier")].toString(), identifier);
    EXPECT_EQ(login[QStringLiteral("password")].toString(), code);
    EXPECT_EQ(login[QStringLiteral("deviceID")].toString(),
              DeviceHeaders::deviceHash(*DeviceHeaders::deviceIdentifierText()));
    EXPECT_EQ(login[QStringLiteral("platform")].toString(), QStringLiteral("windows"));
    EXPECT_EQ(login[QStringLiteral("deviceName")].toString(), DeviceHeaders::computerName());
    // The fourth request carries exactly one Authorization header, made of "Bearer " and the
    // stored access token.
    EXPECT_EQ(ExamService::headerValues(log[3].toObject(), QStringLiteral("Authorization")),
              QStringList{QStringLiteral("Bearer ") + *access});

    // No log line may contain the code or either token.
    for (const auto &message : messages.messages()) {
        EXPECT_FALSE(message.text.contains(code)) << message.text.toStdString();
        EXPECT_FALSE(message.text.contains(*access));
        EXPECT_FALSE(message.text.contains(*refresh));
    }
}

TEST_F(SignInTest, LoginFailuresGiveTheirTexts)
{
    struct Case
    {
        const char *name;
        QString identifier;
        QJsonObject scenario;
        QString expected;
    };
    // Every case logs in with code 0000; only the 500 case adds a scenario, limited to one request
    // by times 1.
    const Case cases[] = {
        {"unknown user", QStringLiteral("9999999999"), {}, QStringLiteral("user not found")},
        {"wrong code", ExamService::demoIdentifier, {}, QStringLiteral("رمز اشتباه است")},
        {"server error",
         ExamService::demoIdentifier,
         {{"path", "/auth/login"}, {"status", 500}, {"times", 1}},
         QStringLiteral("The server answered with status 500.")},
    };
    for (const Case &c : cases) {
        if (!c.scenario.isEmpty())
            service.addScenario(c.scenario);
        // Each failure answers false, sets ERROR and shows the case's text.
        EXPECT_EQ(call({c.identifier, {}, QStringLiteral("0000")}, AuthPageState::SENDCODE), std::optional<bool>(false))
            << c.name;
        EXPECT_EQ(auth->state().status, ResponseStatus::ERROR) << c.name;
        EXPECT_EQ(auth->state().errorText(), c.expected) << c.name;
    }
    // No case left an access token behind.
    EXPECT_FALSE(stored(TokenStore::accessTokenKey));
}

TEST_F(SignInTest, ALoginAnswerWithoutBothTokensIsAFailureAndKeepsNoEarlierToken)
{
    store(QStringLiteral("earlier-access"), QStringLiteral("earlier-refresh"));
    // The login answer has status 201 but an accessTokens object that holds only accessToken.
    service.addScenario({{"path", "/auth/login"},
                         {"status", 201},
                         {"body", QJsonObject{{"accessTokens", QJsonObject{{"accessToken", "only-access"}}}}}});

    EXPECT_EQ(call({ExamService::demoIdentifier, {}, QStringLiteral("1234")}, AuthPageState::SENDCODE),
              std::optional<bool>(false));
    EXPECT_EQ(auth->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(auth->state().errorText(), AuthRepositoryImpl::missingTokens());
    // The tokens stored before the login are gone as well, not just the new one left unwritten.
    EXPECT_FALSE(stored(TokenStore::accessTokenKey));
    EXPECT_FALSE(stored(TokenStore::refreshTokenKey));
}

TEST_F(SignInTest, FormChecksFailWithoutARequest)
{
    // A missing identifier answers false, shows identifierMissing and sends nothing.
    EXPECT_EQ(call({std::nullopt, {}, {}}, AuthPageState::EXISTS), std::optional<bool>(false));
    EXPECT_EQ(auth->state().errorText(), AuthProvider::identifierMissing);

    // A three-character code answers nullopt and shows codeMissing.
    EXPECT_EQ(call({ExamService::demoIdentifier, {}, QStringLiteral("123")}, AuthPageState::SENDCODE), std::nullopt);
    EXPECT_EQ(auth->state().errorText(), AuthProvider::codeMissing);

    countdown->startCountdown();
    // Six seconds after the start, the countdown shows 10 − 6 = 4.
    env->advance(6000);
    EXPECT_EQ(countdown->state(), 4);
    // A resend while time remains is refused with countdownRunning.
    EXPECT_EQ(call({ExamService::demoIdentifier, {}, {}}, AuthPageState::SENDCODE, true), std::nullopt);
    EXPECT_EQ(auth->state().errorText(), AuthProvider::countdownRunning);

    EXPECT_EQ(call({ExamService::demoIdentifier, {}, {}}, AuthPageState::SIGNUP), std::nullopt);
    // None of the checks above reached the service.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SignInTest, NoCodeFormForAUserWithAPasswordOrNoUserOrNoPhone)
{
    router->goNamed(QStringLiteral("auth"));
    // An identifier the service does not know is said as a sign-in with it
    // would be.
    const struct
    {
        QString identifier;
        ResponseStatus status;
        QString error;
    } checks[] = {{ExamService::passwordIdentifier, ResponseStatus::SUCCESS, QString()},
                  {QStringLiteral("9999999999"), ResponseStatus::ERROR, AuthRepositoryImpl::userNotFound}};
    for (const auto &check : checks) {
        call({check.identifier, {}, {}}, AuthPageState::EXISTS);
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        EXPECT_EQ(auth->state().status, check.status);
        EXPECT_EQ(auth->state().errorText(), check.error);
    }
    // Each identifier caused only the exists check; no code was requested.
    EXPECT_EQ(service.requestPaths(), (QStringList{"/auth/exists", "/auth/exists"}));

    // The recover answer has status 201 and a message but no phone.
    service.addScenario({{"path", "/auth/recover"}, {"status", 201}, {"body", QJsonObject{{"message", "no phone"}}}});
    call({ExamService::demoIdentifier, {}, {}}, AuthPageState::EXISTS);
    // Four requests are expected: the two earlier exists checks, then this exists check and its
    // recover request.
    ASSERT_TRUE(waitUntil([&] { return settled() && service.requestPaths().size() == 4; }));
    EXPECT_EQ(auth->state().status, ResponseStatus::ERROR);
    EXPECT_TRUE(auth->state().hasError());
    // The state reports an error although its text is empty, and the countdown does not start.
    EXPECT_EQ(auth->state().errorText(), QString());
    EXPECT_EQ(countdown->state(), 0);
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("auth"));
}

TEST_F(SignInTest, NoCodeIsRequestedWhileTheTokenStoreCannotKeepASignIn)
{
    auto *tokens = qobject_cast<MemoryTokenStore *>(env->tokens);
    ASSERT_NE(tokens, nullptr);
    // With the store marked unusable, its check fails for every sign-in that would need to keep
    // tokens.
    tokens->setUnusable(u"locked"_s);
    router->goNamed(QStringLiteral("auth"));
    // Through the identifier check and through the resend button alike.
    call({ExamService::demoIdentifier, {}, {}}, AuthPageState::EXISTS);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(auth->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(auth->state().errorText(), AuthRepositoryImpl::credentialStoreUnusable());
    call({ExamService::demoIdentifier, {}, {}}, AuthPageState::SENDCODE, true);
    // checks() reaching 2 shows the resend path checked the store too; the request log stays at
    // the single exists call.
    ASSERT_TRUE(waitUntil([&] { return tokens->checks() == 2 && settled(); }));
    EXPECT_EQ(service.requestPaths(), QStringList{"/auth/exists"});
    EXPECT_EQ(countdown->state(), 0);

    // Once the store is usable again, the resend goes through to /auth/recover.
    tokens->setUnusable(std::nullopt);
    call({ExamService::demoIdentifier, {}, {}}, AuthPageState::SENDCODE, true);
    ASSERT_TRUE(waitUntil([&] { return settled() && auth->state().status == ResponseStatus::SUCCESS; }));
    EXPECT_EQ(service.requestPaths(), (QStringList{"/auth/exists", "/auth/recover"}));
}

TEST_F(SignInTest, ResendCountdownRunsTenSecondsAndAResendStartsItAgain)
{
    router->goNamed(QStringLiteral("auth"));
    call({ExamService::demoIdentifier, {}, {}}, AuthPageState::EXISTS);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("recover"); }));
    QList<int> seen{countdown->state()};
    // Each advance of 1000 ms takes one step off the countdown, from 10 down to 0 over ten
    // advances.
    for (int i = 0; i < 10; ++i) {
        env->advance(1000);
        seen.append(countdown->state());
    }
    EXPECT_EQ(seen, (QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));

    call({ExamService::demoIdentifier, {}, {}}, AuthPageState::SENDCODE, true);
    // The resend is the third request, after the exists and recover calls.
    ASSERT_TRUE(waitUntil([&] { return service.requestPaths().size() == 3 && settled(); }))
        << service.requestPaths().join(",").toStdString() << " " << auth->state().errorText().toStdString();
    // A resend restarts the countdown at 10 and keeps the recover screen, which can still be
    // popped.
    EXPECT_EQ(countdown->state(), 10);
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("recover"));
    EXPECT_EQ(router->canPop(), true);
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));

    env->advance(4000);
    // Four seconds after the restart the countdown shows 6, and starting it again while it runs
    // leaves it at 6.
    countdown->startCountdown(); // running: stays
    EXPECT_EQ(countdown->state(), 6);
}

TEST_F(SignInTest, RefreshAtLaunch)
{
    auto connectivityHandle = env->container.watch(connectivityProviderProvider);
    auto *connectivity = connectivityHandle.get<ConnectivityProvider>();
    // Waits for the answer and returns init if none came, so a missing answer cannot pass as a
    // real status.
    auto check = [&] {
        std::optional<AuthStatus> status;
        connectivity->checkAuthStatus(&context, [&](AuthStatus s) { status = s; });
        EXPECT_TRUE(waitUntil([&] { return status.has_value(); }));
        return status.value_or(AuthStatus::init);
    };

    // Nothing stored: no request at all.
    EXPECT_EQ(check(), AuthStatus::unauthenticated);
    EXPECT_EQ(auth->state().errorText(), AuthRepositoryImpl::noRefreshToken);
    EXPECT_TRUE(service.requests().isEmpty());

    // A rejected token leaves the stored pair alone.
    store(QStringLiteral("old-access"), QStringLiteral("rejected-refresh"));
    EXPECT_EQ(check(), AuthStatus::unauthenticated);
    EXPECT_EQ(stored(TokenStore::refreshTokenKey), QStringLiteral("rejected-refresh"));

    // A valid one is exchanged and the new pair replaces both.
    const QJsonObject issued = service.issueTokens(ExamService::demoIdentifier);
    store(issued[QStringLiteral("accessToken")].toString(), issued[QStringLiteral("refreshToken")].toString());
    EXPECT_EQ(check(), AuthStatus::authenticated);
    const auto access = stored(TokenStore::accessTokenKey);
    ASSERT_TRUE(access);
    EXPECT_NE(*access, issued[QStringLiteral("accessToken")].toString());
    EXPECT_NE(stored(TokenStore::refreshTokenKey), issued[QStringLiteral("refreshToken")].toString());
    const QJsonArray log = service.requests();
    // Two requests in total: the rejected refresh and this exchange, whose body carries the issued
    // refresh token.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1][QStringLiteral("body")][QStringLiteral("refreshToken")].toString(),
              issued[QStringLiteral("refreshToken")].toString());

    // Once authenticated, asking again sends nothing.
    EXPECT_EQ(check(), AuthStatus::authenticated);
    EXPECT_EQ(service.requests().size(), 2);
}

TEST_F(SignInTest, LogoutRemovesBothTokensAndReturnsToSignIn)
{
    // Logout needs no request: it clears both tokens locally and routes back to auth.
    store(QStringLiteral("a"), QStringLiteral("r"));
    std::optional<Result<bool>> result;
    auth->logout(&context, [&](const Result<bool> &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->isRight());
    EXPECT_FALSE(stored(TokenStore::accessTokenKey));
    EXPECT_FALSE(stored(TokenStore::refreshTokenKey));
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    EXPECT_TRUE(service.requests().isEmpty());
}

// The sign-in answers written back as they were read: every key, in the
// answer's order, an empty field as null.
TEST(SignInAnswers, AreWrittenBackWithEveryKey)
{
    // Parses the text, then writes back either the record's JSON or its error text as UTF-8.
    const auto written = [](auto read, const char *answer) -> QByteArray {
        const auto record = read(QJsonDocument::fromJson(answer).object());
        return record.isRight() ? record.right().toJson().toJson() : record.left().toUtf8();
    };
    // Each type writes its keys in a fixed order whatever the input order; in the second case,
    // exists comes first in the input and last in the output. Absent fields come out null and an
    // absent havePassword comes out false. expireAt 12.9 is written as 12.
    const struct
    {
        QByteArray written;
        QByteArray expected;
    } cases[] = {
        {written(&AuthExistsModel::fromJson, "{}"),
         R"({"message":null,"phone":null,"havePassword":false,"exists":false})"},
        {written(&AuthExistsModel::fromJson, R"({"exists":true,"phone":"0912","havePassword":false,"message":"ok"})"),
         R"({"message":"ok","phone":"0912","havePassword":false,"exists":true})"},
        {written(&RecoverResponse::fromJson, R"({"phone":"0912"})"), R"({"message":null,"phone":"0912"})"},
        {written(&LoginResponse::fromJson, "{}"), R"({"accessTokens":null,"newUser":null})"},
        {written(&LoginResponse::fromJson,
                 R"({"newUser":false,"accessTokens":{"expireAt":12.9,"refreshToken":"r","accessToken":"a"}})"),
         R"({"accessTokens":{"accessToken":"a","refreshToken":"r","expireAt":12},"newUser":false})"},
        {written(&AccessTokens::fromJson, R"({"accessToken":"a"})"),
         R"({"accessToken":"a","refreshToken":null,"expireAt":null})"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.written, c.expected);
}

TEST(AuthStateTest, TextFormNamesEveryField)
{
    // toString names the error, the status with its enum prefix, message as null when unset, and
    // phone.
    AuthState state;
    state.error = u"user not found"_s;
    state.status = ResponseStatus::ERROR;
    state.phone = u"0912"_s;
    EXPECT_EQ(state.toString(), u"AuthState(error: user not found, status: ResponseStatus.ERROR, message: null, "
                                u"phone: 0912)"_s);
}

} // namespace
