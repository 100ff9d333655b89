#pragma once

#include <optional>
#include <string>
#include <vector>

namespace videocompress {

// Shared libraries opened together, all or none: when one does not open,
// those opened before it are closed again, so a failed attempt leaves no
// library (and none of what it imports) in the process. Open until close():
// what is resolved from them may be kept for good.
class SharedLibraries
{
public:
    // The libraries, in order; none, with `error` set, when one does not open.
    static std::optional<SharedLibraries> open(const std::vector<std::string> &names, std::string &error);

    // The address of `name` in the first library that has it; null if none.
    void *symbol(const char *name) const;
    // Closes them, the last opened first; nothing resolved from them may be
    // used afterwards.
    void close();

private:
    explicit SharedLibraries(std::vector<void *> handles);

    std::vector<void *> _handles;
};

} // namespace videocompress
