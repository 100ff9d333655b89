/*
 * Provides a NativeTaskManager for tests whose tasks() builds a list from the names it was given,
 * or returns nothing when it was given none. listings counts every call. hold() and release() gate
 * listings through a mutex and condition variable, and waitUntilListing() lets a test wait until a
 * listing has entered, for example while it is held.
 */
#pragma once

#include "Wait.h"

#include "features/windows_manager/data/NativeTaskManager.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace exam::testing {

// A process list fixed by the test; never the live system. While held, a
// listing waits inside the call until the test lets it go.
class FixedTaskManager final : public NativeTaskManager
{
public:
    explicit FixedTaskManager(std::optional<QStringList> names)
        : _names(std::move(names))
    {
    }

    std::optional<std::vector<NativeTask>> tasks() const override
    {
        // Counts every call, including ones that then wait while held.
        ++listings;
        {
            std::unique_lock lock(_mutex);
            // Entry is recorded and announced before waiting, so waitUntilListing sees a listing
            // that is still blocked.
            ++_entered;
            _changed.notify_all();
            _changed.wait(lock, [this] { return !_held; });
        }
        // No names stands for a listing that fails.
        if (!_names)
            return std::nullopt;
        std::vector<NativeTask> tasks;
        // Pids start at 100 in name order, so three names get 100, 101 and 102.
        std::uint32_t pid = 100;
        for (const QString &name : *_names)
            tasks.push_back(NativeTask{{1, 2, 3}, name.toStdU16String(), pid++, name.toStdU16String()});
        return tasks;
    }
    bool terminate(std::uint32_t) const override { return false; }
    bool run(const std::u16string &) const override { return false; }

    void hold()
    {
        std::lock_guard lock(_mutex);
        _held = true;
    }
    void release()
    {
        std::lock_guard lock(_mutex);
        _held = false;
        _changed.notify_all();
    }
    // Waits until a listing has started.
    bool waitUntilListing() const
    {
        return waitUntil([this] {
            std::lock_guard lock(_mutex);
            return _entered > 0;
        });
    }

    mutable std::atomic<int> listings = 0;

private:
    std::optional<QStringList> _names;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    // Mutable because tasks() is const yet records its entry.
    mutable int _entered = 0;
    bool _held = false;
};

} // namespace exam::testing
