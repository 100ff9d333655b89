/*
 * Tests ProviderWatch and BindableProvider. ProviderWatch is a QObject that holds a provider from
 * the container given to ProviderContainer::setCurrent and passes on its stateChanged and
 * notifierChanged signals. A BindableProvider builds with its own factory until bind sets another.
 * CounterWatch wraps counterProvider and casts its object with notifierAs.
 */
#include "Wait.h"

#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "core/providers/ProviderWatch.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace exam;

namespace {

class Counter : public Notifier
{
public:
    explicit Counter(int start = 0)
        : _value(start)
    {
    }
    int value() const { return _value; }
    void increment() { replaceState(_value, _value + 1); }

private:
    int _value;
};

const Provider<Counter> counterProvider{"test.counter", Lifetime::AutoDispose,
                                        [](ProviderRef &) { return new Counter; }};

class CounterWatch : public ProviderWatch
{
public:
    explicit CounterWatch(QObject *parent = nullptr)
        : ProviderWatch(counterProvider, parent)
    {
    }
    Counter *notifier() const { return notifierAs<Counter>(); }
};

class Source : public QObject
{
public:
    explicit Source(int value)
        : value(value)
    {
    }
    int value;
};

const BindableProvider<Source> sourceProvider{"test.bindable", Lifetime::AutoDispose,
                                              [](ProviderRef &) { return new Source(0); }};

class ProviderWatchTest : public ::testing::Test
{
protected:
    // The CounterWatch objects built in these tests find the container that is set here.
    void SetUp() override { ProviderContainer::setCurrent(&container); }
    void TearDown() override { ProviderContainer::setCurrent(nullptr); }
    ProviderContainer container;
};

} // namespace

// Disposal after the watch is destroyed may come on a later turn, so waitUntil polls for it.
TEST_F(ProviderWatchTest, HoldsTheProviderWhileItLivesAndPassesOnItsStates)
{
    auto watch = std::make_unique<CounterWatch>();
    ASSERT_TRUE(watch->notifier());
    QSignalSpy states(watch.get(), &ProviderWatch::stateChanged);
    watch->notifier()->increment();
    EXPECT_EQ(states.size(), 1);

    // Held: the next turn of the event loop does not dispose it.
    exam::testing::drainEvents();
    EXPECT_TRUE(container.exists(counterProvider));
    watch.reset();
    EXPECT_TRUE(exam::testing::waitUntil([&] { return !container.exists(counterProvider); }));
}

// A rebuild signals notifierChanged once and stateChanged at least once. The new counter starts at
// 0 whatever the old one held.
TEST_F(ProviderWatchTest, HandsOutTheNewObjectWhenTheProviderIsRebuilt)
{
    CounterWatch watch;
    Counter *first = watch.notifier();
    first->increment();
    QSignalSpy notifiers(&watch, &ProviderWatch::notifierChanged);
    QSignalSpy states(&watch, &ProviderWatch::stateChanged);

    container.invalidate(counterProvider);

    EXPECT_EQ(notifiers.size(), 1);
    EXPECT_GE(states.size(), 1);
    ASSERT_TRUE(watch.notifier());
    EXPECT_NE(watch.notifier(), first);
    EXPECT_EQ(watch.notifier()->value(), 0);
}

// The inner scope ends the first container before bind is called. A container created after bind
// builds from the new factory.
TEST(BindableProvider, BuildsFromTheFallbackUntilAFactoryIsBound)
{
    {
        ProviderContainer container;
        EXPECT_EQ(container.read(sourceProvider)->value, 0);
    }
    sourceProvider.bind([](ProviderRef &) { return new Source(7); });
    ProviderContainer container;
    EXPECT_EQ(container.read(sourceProvider)->value, 7);
}
