// The room video compressor of the Windows build as a command, for the Wine
// test (scripts/wine/videocompress-test.sh), which makes the clips and checks
// the results on Linux:
//   windows_videocompress.exe <input> <output>
// The paths are read as UTF-16 from the command line, so a name in any
// script reaches the compressor as the program receives it. Prints the
// outcome; exits 0 only when the video was compressed.
#include "videocompress/VideoCompressor.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>

int main()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 3) {
        std::fprintf(stderr, "usage: windows_videocompress <input> <output>\n");
        return 2;
    }
    const std::atomic_bool cancel{false};
    const videocompress::Result result = videocompress::compress(arguments[1], arguments[2], videocompress::Settings{},
                                                                 cancel);
    LocalFree(arguments);
    switch (result.status) {
    case videocompress::Result::Status::Done:
        std::printf("compressed\n");
        return 0;
    case videocompress::Result::Status::Cancelled:
        std::printf("cancelled\n");
        return 1;
    case videocompress::Result::Status::Failed:
        break;
    }
    std::printf("failed: %s\n", result.error.c_str());
    return 1;
}
