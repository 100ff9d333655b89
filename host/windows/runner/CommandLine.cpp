/*
 * Converts UTF-16 to UTF-8 and collects the process arguments after the program name.
 */
#include "CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace exam {

std::string utf8FromUtf16(const wchar_t *text)
{
    if (!text)
        return {};
    // The first call measures including the terminator. WC_ERR_INVALID_CHARS makes invalid input
    // return 0, so length becomes -1 and the result is empty.
    const int withTerminator = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr,
                                                   nullptr);
    const int length = withTerminator - 1;
    if (length <= 0)
        return {};
    std::string utf8(length, '\0');
    // The length excludes the terminator, so exactly length bytes are written.
    const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(wcslen(text)),
                                              utf8.data(), length, nullptr, nullptr);
    if (converted != length)
        return {};
    return utf8;
}

std::vector<std::string> commandLineArguments()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return {};
    std::vector<std::string> arguments;
    // Index 0, the program name, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(utf8FromUtf16(argv[i]));
    LocalFree(argv);
    return arguments;
}

} // namespace exam
