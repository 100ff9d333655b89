/*
 * Checks the reconnection back-off. Without jitter, each duration call doubles the wait from the
 * base up to the cap, counts one attempt, and reset starts over. With jitter, an injected random
 * value moves the wait up or down by a share of it.
 */
#include "socketio/Backoff.h"

#include <gtest/gtest.h>

using exam::socketio::Backoff;

TEST(BackoffTest, DoublesUpToTheCapAndStartsOverAfterReset)
{
    // Base 1000, cap 5000, jitter 0: the waits are 1000, 2000, 4000, then 8000 capped to 5000. The
    // 104 attempts are the 4 calls plus the 100 in the loop.
    Backoff backoff(1000, 5000, 0.0, nullptr);
    EXPECT_EQ(backoff.duration(), 1000);
    EXPECT_EQ(backoff.duration(), 2000);
    EXPECT_EQ(backoff.duration(), 4000);
    EXPECT_EQ(backoff.duration(), 5000);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(backoff.duration(), 5000);
    EXPECT_EQ(backoff.attempts(), 104);
    backoff.reset();
    EXPECT_EQ(backoff.duration(), 1000);
}

TEST(BackoffTest, JitterMovesTheWaitWithinItsFactor)
{
    struct Case
    {
        double random;
        int expected;
    };
    // r * 10 even -> shorter, odd -> longer, by floor(r * jitter * ms).
    const Case cases[] = {{0.0, 1000}, {0.05, 975}, {0.15, 1075}, {0.99, 1495}, {0.2, 900}};
    for (const Case &c : cases) {
        Backoff backoff(1000, 5000, 0.5, [&] { return c.random; });
        EXPECT_EQ(backoff.duration(), c.expected) << c.random;
    }
}
