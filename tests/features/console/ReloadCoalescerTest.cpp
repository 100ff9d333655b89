#include "ManualClock.h"
#include "Wait.h"

#include "features/console/domain/ReloadCoalescer.h"

#include <gtest/gtest.h>

#include <utility>

using namespace exam;
using namespace exam::testing;

namespace {

constexpr int quietMs = 300;
constexpr int maxWaitMs = 2000;

// A coalescer whose reloads end when the test ends them.
class ReloadCoalescerTest : public ::testing::Test
{
protected:
    using Key = ReloadCoalescer::Key;

    // Ends every reload under way, in the order they started.
    void finishAll()
    {
        for (auto &[key, finished] : std::exchange(started, {}))
            finished();
    }

    // The timers the coalescer still holds, once deferred deletions ran.
    qsizetype heldTimers()
    {
        EXPECT_TRUE(drainEvents());
        return coalescer.findChildren<Timer *>().size();
    }

    ManualClock clock;
    QList<std::pair<Key, std::function<void()>>> started;
    ReloadCoalescer coalescer{&clock, quietMs, maxWaitMs, [this](Key key, std::function<void()> finished) {
                                  started.append({key, std::move(finished)});
                              }};
};

} // namespace

// A long exam brings reports about many examinees; each is held only while
// a reload of theirs waits or runs, and one forgotten still reloads later.
TEST_F(ReloadCoalescerTest, AnExamineeIsHeldOnlyWhileTheirReloadWaitsOrRuns)
{
    for (qint64 student = 1; student <= 50; ++student)
        coalescer.request(student);
    coalescer.request(std::nullopt);
    clock.advance(quietMs);
    ASSERT_EQ(started.size(), 51);
    // A report about the first while their reload runs waits for the next.
    coalescer.request(1);
    finishAll();
    EXPECT_EQ(heldTimers(), 1);

    clock.advance(quietMs);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().first, Key(1));
    finishAll();
    EXPECT_EQ(heldTimers(), 0);

    coalescer.request(1);
    clock.advance(quietMs);
    EXPECT_EQ(started.size(), 1);
}

// Cancelled, it waits for nothing more, ignores the end of the reload under
// way (and the one more that a report during it asked for), calls every
// caller now, and later requests only call theirs.
TEST_F(ReloadCoalescerTest, CancelEndsEveryWaitAndIgnoresTheReloadUnderWay)
{
    int done = 0;
    const auto count = [&done] { ++done; };
    coalescer.request(1, count);
    clock.advance(quietMs);
    ASSERT_EQ(started.size(), 1);
    coalescer.request(1, count);
    coalescer.request(2, count);

    coalescer.cancel();
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(clock.runningTimers().isEmpty());
    started.first().second();
    clock.advance(maxWaitMs);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(done, 3);

    coalescer.request(3, count);
    EXPECT_EQ(done, 4);
    clock.advance(maxWaitMs);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(heldTimers(), 0);
}
