#include "videocompress/VideoCompressor.h"

namespace videocompress {

Result compress(const std::filesystem::path &, const std::filesystem::path &, const Settings &,
                const std::atomic_bool &)
{
    return {Result::Status::Failed, "video compression is not built yet"};
}

} // namespace videocompress
