/*
 * Tests TimeLimitedTokenStore, which wraps another TokenStore and answers a read or usability
 * check itself once defaultLimitMs passes on its clock without an inner answer. HeldStore keeps
 * the inner callbacks, so each test decides whether and when the inner store answers. ManualClock
 * makes the limit elapse only when the test advances it. The last two tests check that a read that
 * never answers does not stall the router's guarded navigation or an HTTP request, which then goes
 * out without an Authorization header.
 */
#include "ExamService.h"
#include "ManualClock.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/router/Router.h"
#include "core/storage/TimeLimitedTokenStore.h"
#include "shared/http/HttpProviders.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// A store that keeps every call until the test answers it, so a read can be
// answered late or never.
class HeldStore : public TokenStore
{
public:
    // Keeps the callback unanswered; the test calls it later, or never.
    void read(const QString &, ReadCallback done) override { reads.append(std::move(done)); }
    // Writes and removals answer at once with no error, so only reads and checks can be held.
    void write(const QString &, const QString &, DoneCallback done) override { done(std::nullopt); }
    void remove(const QString &, DoneCallback done) override { done(std::nullopt); }
    void checkUsable(DoneCallback done) override { checks.append(std::move(done)); }

    QList<ReadCallback> reads;
    QList<DoneCallback> checks;
};

constexpr int limitMs = TimeLimitedTokenStore::defaultLimitMs;

class TimeLimitedTokenStoreTest : public ::testing::Test
{
protected:
    ManualClock clock;
    // The fixture keeps this raw pointer to reach the held callbacks after handing the store to
    // the wrapper.
    HeldStore *inner = new HeldStore;
    TimeLimitedTokenStore store{inner, &clock};
};

} // namespace

TEST_F(TimeLimitedTokenStoreTest, AReadIsAnsweredOnceByWhicheverComesFirst)
{
    struct Case
    {
        const char *name;
        qint64 innerAnswersAfterMs; // -1: never
        std::optional<QString> expected;
    };
    // For example, with limitMs - 1 the inner answer comes before the timeout and is passed on.
    // With limitMs + 500 the wrapper has already answered nothing at limitMs, so the late answer
    // must not add a second entry.
    const Case cases[] = {
        {"an answer in time is passed on", 0, u"stored"_s},
        {"an answer just before the limit is passed on", limitMs - 1, u"stored"_s},
        {"no answer reads as nothing at the limit", -1, std::nullopt},
        {"a late answer is dropped", limitMs + 500, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's store is reused across cases, so this is cleared to make first() this
        // case's read.
        inner->reads.clear();
        QList<std::optional<QString>> answers;
        MessageCatcher messages;
        store.read(TokenStore::accessTokenKey,
                   [&answers](const std::optional<QString> &value) { answers.append(value); });
        ASSERT_EQ(inner->reads.size(), 1);
        if (c.innerAnswersAfterMs >= 0) {
            clock.advance(c.innerAnswersAfterMs);
            inner->reads.first()(u"stored"_s);
        }
        // Advancing far past the limit lets any pending timeout fire, so the single-answer check
        // covers both orders of answer and timeout.
        clock.advance(limitMs + 1000);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.first(), c.expected);
        // A timeout is expected only when the inner answer never comes or comes at or after the
        // limit; only then must the message appear.
        const bool timedOut = c.innerAnswersAfterMs < 0 || c.innerAnswersAfterMs >= limitMs;
        EXPECT_EQ(messages.contains(u"did not answer a read"_s), timedOut);
    }
}

TEST_F(TimeLimitedTokenStoreTest, ACheckThatNeverAnswersReportsTheStoreAsUnusable)
{
    QList<std::optional<QString>> answers;
    store.checkUsable([&answers](const std::optional<QString> &error) { answers.append(error); });
    // One millisecond short of the limit must still leave the caller waiting.
    clock.advance(limitMs - 1);
    EXPECT_TRUE(answers.isEmpty());
    clock.advance(1);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers.first().has_value());
    // The inner answer after the timeout must not reach the caller a second time.
    inner->checks.first()(std::nullopt);
    EXPECT_EQ(answers.size(), 1);
}

TEST_F(TimeLimitedTokenStoreTest, AReadThatNeverAnswersReleasesNavigation)
{
    Router router(&store);
    // The guard on this navigation reads the token through the held store, so the navigation
    // cannot finish yet.
    router.goNamed(u"home"_s);
    // Queued behind the guarded navigation, which waits for the token read.
    router.goNamed(u"register"_s);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(router.location(), u"/"_s);

    // The read now times out and is reported as no token.
    clock.advance(limitMs);
    // No token: the guard sends "home" to sign-in, then the queued navigation runs.
    ASSERT_TRUE(waitUntil([&] { return router.location() == u"/auth/register"_s; }));
    EXPECT_EQ(router.stack().size(), 1);
}

TEST(TimeLimitedTokenStoreRequests, AReadThatNeverAnswersReleasesRequests)
{
    ExamService service;
    ASSERT_TRUE(service.isReady());
    TestContainer env(service);
    auto *held = new HeldStore;
    // The HTTP client now reads its token through the wrapper around a held store, timed by the
    // container's clock.
    env.container.overrideWith(tokenStoreProvider, new TimeLimitedTokenStore(held, env.clock));
    auto handle = env.container.watch(httpProvider);
    HttpRequest request;
    request.path = u"/users/me"_s;
    std::optional<HttpResult> result;
    QObject context;
    handle.get<HttpClient>()->send(request, &context, [&](const HttpResult &r) { result = r; });
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(held->reads.size(), 1);
    EXPECT_TRUE(service.requests().isEmpty()) << "the request waits for the token";

    // Moving the container's clock to the limit makes the wrapper answer the held read with
    // nothing.
    env.advance(limitMs);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // Sent without a token: the server decides.
    const QJsonArray log = service.requests();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(ExamService::headerValues(log[0].toObject(), u"Authorization"_s).isEmpty());
}
