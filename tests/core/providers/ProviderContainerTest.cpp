/*
 * Tests the lifetime rules of ProviderContainer with counting notifiers. g_built and g_disposed
 * count constructions and onDispose calls. sourceProvider and keptProvider build plain counters.
 * derivedProvider watches sourceProvider and so becomes its dependent. read creates an object
 * without holding it, while watch and listen return ProviderSubscription handles that hold it
 * until release; exists only reports.
 */
#include "Wait.h"

#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"

#include <gtest/gtest.h>

using namespace exam;

namespace {

// These counts are shared by every CounterNotifier and are zeroed by the fixture before each test.
int g_built = 0;
int g_disposed = 0;

class CounterNotifier : public Notifier
{
public:
    explicit CounterNotifier(int start = 0)
        : _value(start)
    {
        ++g_built;
    }
    int value() const { return _value; }
    void increment() { replaceState(_value, _value + 1); }
    void onDispose() override { ++g_disposed; }

private:
    int _value;
};

const Provider<CounterNotifier> sourceProvider{"test.source", Lifetime::AutoDispose,
                                               [](ProviderRef &) { return new CounterNotifier; }};
// Starts one above the source's value at the time it is built.
const Provider<CounterNotifier> derivedProvider{"test.derived", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                                    return new CounterNotifier(ref.watch(sourceProvider)->value() + 1);
                                                }};
const Provider<CounterNotifier> keptProvider{"test.kept", Lifetime::KeepAlive,
                                             [](ProviderRef &) { return new CounterNotifier; }};

class ProviderContainerTest : public ::testing::Test
{
protected:
    // The globals outlive each test, so they are reset here.
    void SetUp() override { g_built = g_disposed = 0; }
    ProviderContainer container;
};

} // namespace

TEST_F(ProviderContainerTest, ExistsNeverCreates)
{
    EXPECT_FALSE(container.exists(sourceProvider));
    EXPECT_FALSE(container.exists(sourceProvider));
    EXPECT_EQ(g_built, 0);
}

// read does not hold the object, so one event-loop turn disposes it.
TEST_F(ProviderContainerTest, ReadCreatesOnceAndAnUnheldProviderGoesOnTheNextTurn)
{
    CounterNotifier *first = container.read(sourceProvider);
    EXPECT_EQ(container.read(sourceProvider), first);
    EXPECT_EQ(g_built, 1);
    EXPECT_TRUE(container.exists(sourceProvider));
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_FALSE(container.exists(sourceProvider));
    EXPECT_EQ(g_disposed, 1);
}

TEST_F(ProviderContainerTest, AutoDisposeAfterTheLastHandle)
{
    ProviderSubscription a = container.watch(sourceProvider);
    ProviderSubscription b = container.listen(sourceProvider, [] {});
    EXPECT_EQ(a.object(), b.object());
    a.release();
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_TRUE(container.exists(sourceProvider));
    b.release();
    EXPECT_FALSE(container.exists(sourceProvider));
    EXPECT_EQ(g_disposed, 1);
}

TEST_F(ProviderContainerTest, KeptAliveSurvivesWithoutHandles)
{
    {
        // The handle ends with this block, but KeepAlive keeps the counter.
        ProviderSubscription handle = container.watch(keptProvider);
    }
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_TRUE(container.exists(keptProvider));
    EXPECT_EQ(g_disposed, 0);
}

TEST_F(ProviderContainerTest, ListenHearsEveryPublishedState)
{
    int calls = 0;
    ProviderSubscription handle = container.listen(sourceProvider, [&] { ++calls; });
    auto *counter = handle.get<CounterNotifier>();
    counter->increment();
    counter->increment();
    EXPECT_EQ(calls, 2);
    handle.release();
    EXPECT_EQ(g_disposed, 1);
}

// Draining shows that derived's watch holds source. Releasing derived then disposes both at once,
// which makes two disposals.
TEST_F(ProviderContainerTest, WatchingKeepsTheDependencyAliveUntilTheDependentGoes)
{
    ProviderSubscription handle = container.watch(derivedProvider);
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_TRUE(container.exists(sourceProvider));
    handle.release();
    EXPECT_FALSE(container.exists(derivedProvider));
    EXPECT_FALSE(container.exists(sourceProvider));
    EXPECT_EQ(g_disposed, 2);
}

// The source is at 1 before the invalidate. The rebuild starts it at 0 and rebuilds derived from
// it as 0 + 1 = 1. The listener is called once, and the old source and old derived make two
// disposals.
TEST_F(ProviderContainerTest, InvalidateRebuildsTheProviderAndItsDependents)
{
    int derivedChanges = 0;
    ProviderSubscription derived = container.listen(derivedProvider, [&] { ++derivedChanges; });
    ProviderSubscription source = container.watch(sourceProvider);
    QObject *oldSource = source.object();
    QObject *oldDerived = derived.object();
    source.get<CounterNotifier>()->increment(); // source now 1; derived was built from 0

    container.invalidate(sourceProvider);

    EXPECT_NE(source.object(), oldSource);
    EXPECT_NE(derived.object(), oldDerived);
    EXPECT_EQ(source.get<CounterNotifier>()->value(), 0);
    EXPECT_EQ(derived.get<CounterNotifier>()->value(), 1);
    EXPECT_EQ(derivedChanges, 1);
    EXPECT_EQ(g_disposed, 2);
}

// With no holders, invalidate only disposes: g_built stays 1 because nothing is rebuilt.
TEST_F(ProviderContainerTest, InvalidatingAnUnheldProviderDisposesIt)
{
    container.read(sourceProvider);
    container.invalidate(sourceProvider);
    EXPECT_FALSE(container.exists(sourceProvider));
    EXPECT_EQ(g_built, 1);
}
