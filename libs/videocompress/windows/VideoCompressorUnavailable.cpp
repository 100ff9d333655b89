// The Windows build of the compressor: the libav libraries have no Windows
// build here, so every run fails, saying so, and writes nothing.
#include "videocompress/VideoCompressor.h"

namespace videocompress {

Result compress(const std::filesystem::path &, const std::filesystem::path &, const Settings &,
                const std::atomic_bool &)
{
    return {Result::Status::Failed, "video compression is not available on this build"};
}

} // namespace videocompress
