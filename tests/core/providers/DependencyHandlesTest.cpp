/*
 * Tests the handles a provider factory can give to the object it builds in place of the container.
 * Acquire is a callable that returns a shared_ptr keeping its object alive. Listen subscribes a
 * callback. A watcher function records the dependency only once it is called. counterProvider
 * feeds userProvider, which receives an Acquire and a Listen, and lateUserProvider, which receives
 * a watcher. drainEvents runs pending event-loop work, after which unheld auto-dispose objects are
 * gone.
 */
#include "Wait.h"

#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

class Counter : public Notifier
{
public:
    int value = 0;
    void increment()
    {
        ++value;
        emit stateChanged();
    }
};

// With AutoDispose, the counter is disposed once nothing holds it.
const Provider<Counter> counterProvider{"test.handles.counter", Lifetime::AutoDispose,
                                        [](ProviderRef &) { return new Counter; }};

// Gets what it uses as handles, never the container.
class User : public QObject
{
public:
    User(Acquire<Counter> counter, const Listen &listenToCounter)
        : counter(std::move(counter))
        , following(listenToCounter([this] { ++heard; }))
    {
    }
    Acquire<Counter> counter;
    // Holds the subscription for as long as the User lives.
    ProviderSubscription following;
    int heard = 0;
};

const Provider<User> userProvider{"test.handles.user", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                      return new User(ref.acquire(counterProvider), ref.listener(counterProvider));
                                  }};

// Comes to depend on the counter only when it first uses it.
class LateUser : public QObject
{
public:
    // The function is the watcher from ref.watcher. Calling it returns the counter and makes
    // LateUser depend on it from then on.
    explicit LateUser(std::function<Counter *()> counter)
        : counter(std::move(counter))
    {
    }
    std::function<Counter *()> counter;
};

const Provider<LateUser> lateUserProvider{"test.handles.lateUser", Lifetime::AutoDispose,
                                          [](ProviderRef &ref) { return new LateUser(ref.watcher(counterProvider)); }};

} // namespace

TEST(DependencyHandles, AnAcquiredObjectLivesAsLongAsThePointerAndNoLonger)
{
    ProviderContainer container;
    Acquire<Counter> counter = acquire(container, counterProvider);
    std::shared_ptr<Counter> held = counter();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(counter(), held); // the same object while it lives
    std::shared_ptr<Counter> copy = held;
    held.reset();
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(container.exists(counterProvider)) << "a copy still holds it";
    copy.reset();
    EXPECT_FALSE(container.exists(counterProvider));
}

// After invalidate, the Acquire handle reaches the rebuilt counter, which starts at 0. Once the
// container is destroyed, Acquire gives nullptr and Listen returns an inactive subscription.
TEST(DependencyHandles, AListenerFollowsRebuildsAndTheHandlesOutliveTheContainerHarmlessly)
{
    auto container = std::make_unique<ProviderContainer>();
    ProviderSubscription userHandle = container->watch(userProvider);
    auto *user = userHandle.get<User>();
    ASSERT_NE(user, nullptr);
    user->following.get<Counter>()->increment();
    EXPECT_EQ(user->heard, 1);
    container->invalidate(counterProvider);
    EXPECT_EQ(user->heard, 2); // told of the rebuilt object
    EXPECT_EQ(user->counter()->value, 0);

    Acquire<Counter> counter = user->counter;
    Listen listen = listener(*container, counterProvider);
    userHandle.release();
    container.reset();
    EXPECT_EQ(counter(), nullptr);
    EXPECT_FALSE(listen([] {}).isActive());
}

// Building LateUser creates no counter. Its first call creates one that stays alive for as long as
// the LateUser depends on it.
TEST(DependencyHandles, AWatcherMakesTheProviderDependOnlyFromItsFirstCallOn)
{
    ProviderContainer container;
    ProviderSubscription userHandle = container.watch(lateUserProvider);
    auto *user = userHandle.get<LateUser>();
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(container.exists(counterProvider)) << "not used yet";

    Counter *counter = user->counter();
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(container.exists(counterProvider)) << "its dependent holds it";
    EXPECT_EQ(user->counter(), counter);

    // A new counter rebuilds its dependent, which depends on nothing until
    // it uses the counter again.
    container.invalidate(counterProvider);
    // Invalidating the counter rebuilt the LateUser, so the handle now holds a new object. That
    // object has not called its watcher, so the counter goes on the next turn.
    EXPECT_NE(userHandle.object(), user);
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(container.exists(counterProvider));

    // Once the dependent has gone, its watcher holds nothing.
    const std::function<Counter *()> late = userHandle.get<LateUser>()->counter;
    userHandle.release();
    EXPECT_EQ(late(), nullptr);
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(container.exists(counterProvider));
}
