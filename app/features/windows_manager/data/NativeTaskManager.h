#pragma once

// Kept free of Qt: the Windows implementation is plain Win32 code that is
// also built and tested on its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace exam {

// One running process as the operating system reports it.
struct NativeTask
{
    std::vector<std::uint8_t> icon; // a complete one-image icon file, empty when none
    std::u16string name;            // the executable's base name, case kept; empty when unreadable
    std::uint32_t pid = 0;
    std::u16string description; // the executable's description, else the name
};

// The operating system's running processes. Every call works on its own and
// blocks until it is done, so implementations keep no state and may be used
// from any thread.
class NativeTaskManager
{
public:
    virtual ~NativeTaskManager() = default;

    // Every running process the account can see; nothing when the enumeration
    // itself fails.
    virtual std::optional<std::vector<NativeTask>> tasks() const = 0;
    // The names of the same processes, in the same order, for callers that
    // need nothing else; an implementation may skip the descriptions and
    // icons. By default taken from tasks().
    virtual std::optional<std::vector<std::u16string>> names() const
    {
        std::optional<std::vector<NativeTask>> listed = tasks();
        if (!listed)
            return std::nullopt;
        std::vector<std::u16string> names;
        names.reserve(listed->size());
        for (NativeTask &task : *listed)
            names.push_back(std::move(task.name));
        return names;
    }
    // Ends the process; false when it cannot be opened for ending or the
    // ending fails.
    virtual bool terminate(std::uint32_t pid) const = 0;
    // Opens a program, document or address; false when nothing was started.
    virtual bool run(const std::u16string &command) const = 0;
};

} // namespace exam
