// The entry of the Windows test programs. The C runtime buffers standard
// output fully when it is a pipe, as it is under CTest: a program that
// crashes part-way would take everything it printed with it. Unbuffered
// output keeps what ran up to the crash.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
