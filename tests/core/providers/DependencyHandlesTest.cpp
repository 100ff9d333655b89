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
    ProviderSubscription following;
    int heard = 0;
};

const Provider<User> userProvider{"test.handles.user", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                      return new User(ref.acquire(counterProvider), ref.listener(counterProvider));
                                  }};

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
