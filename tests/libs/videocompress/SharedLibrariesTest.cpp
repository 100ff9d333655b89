#include "videocompress/LibavLibrary.h"
#include "videocompress/SharedLibraries.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using videocompress::LibavLibrary;
using videocompress::SharedLibraries;

namespace {

// Whether `name` is in the process, without loading it.
bool loaded(const std::string &name)
{
    void *handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

// FFmpeg's libraries, then one that is not there: the attempt fails and
// leaves none of those it had opened in the process. Run in a process of its
// own, which nothing else loads FFmpeg into.
TEST(SharedLibrariesTest, ASetWithAMissingLibraryLeavesNoneOpen)
{
    const std::vector<std::string> ffmpeg = LibavLibrary::libraryNames();
    const std::vector<std::string> names{ffmpeg.at(0), ffmpeg.at(1), "libexam-absent.so.0"};
    for (const std::string &name : names)
        ASSERT_FALSE(loaded(name)) << name;

    std::string error;
    EXPECT_FALSE(SharedLibraries::open(names, error));
    EXPECT_NE(error.find("libexam-absent.so.0"), std::string::npos) << error;
    for (const std::string &name : names)
        EXPECT_FALSE(loaded(name)) << name;

    // The same without the missing one: open, and each function found in
    // whichever library has it.
    std::optional<SharedLibraries> present = SharedLibraries::open({ffmpeg.at(0), ffmpeg.at(1)}, error);
    ASSERT_TRUE(present) << error;
    EXPECT_TRUE(loaded(ffmpeg.at(0)));
    EXPECT_NE(present->symbol("av_frame_alloc"), nullptr);
    EXPECT_NE(present->symbol("sws_scale"), nullptr);
    EXPECT_EQ(present->symbol("exam_absent_function"), nullptr);
    present->close();
    EXPECT_FALSE(loaded(ffmpeg.at(1)));
}
