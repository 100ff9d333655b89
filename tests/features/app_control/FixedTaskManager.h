#pragma once

#include "features/windows_manager/data/NativeTaskManager.h"

#include <QStringList>

#include <atomic>
#include <functional>

namespace exam::test {

// A process list fixed by the test; never the live system. `beforeListing`
// runs inside each listing, on the listing's thread.
class FixedTaskManager final : public NativeTaskManager
{
public:
    explicit FixedTaskManager(std::optional<QStringList> names)
        : _names(std::move(names))
    {
    }

    std::optional<std::vector<NativeTask>> tasks() const override
    {
        ++listings;
        if (beforeListing)
            beforeListing();
        if (!_names)
            return std::nullopt;
        std::vector<NativeTask> tasks;
        std::uint32_t pid = 100;
        for (const QString &name : *_names)
            tasks.push_back(NativeTask{{1, 2, 3}, name.toStdU16String(), pid++, name.toStdU16String()});
        return tasks;
    }
    bool terminate(std::uint32_t) const override { return false; }
    bool run(const std::u16string &) const override { return false; }

    std::function<void()> beforeListing;
    mutable std::atomic<int> listings = 0;

private:
    std::optional<QStringList> _names;
};

} // namespace exam::test
