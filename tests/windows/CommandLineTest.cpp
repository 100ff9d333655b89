/*
 * Checks that utf8FromUtf16 turns UTF-16 into UTF-8, and that it gives an empty string for null,
 * for empty input and for any text holding an unpaired surrogate.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using exam::utf8FromUtf16;

TEST(CommandLine, convertsToUtf8Strictly)
{
    struct Case
    {
        const wchar_t *text;
        std::string utf8;
    };
    // Invalid input yields the same empty string as null, so the result alone cannot tell the two
    // apart.
    const Case cases[] = {
        {nullptr, ""},
        {L"", ""},
        {L"one", "one"},
        {L"two words", "two words"},
        {L"\x0622\x0632\x0645\x0648\x0646", "\xd8\xa2\xd8\xb2\xd9\x85\xd9\x88\xd9\x86"},
        {L"\xd83d\xdcdd", "\xf0\x9f\x93\x9d"}, // a surrogate pair
        {L"a\xd800", ""},                      // unpaired high surrogate
        {L"\xdc00z", ""},                      // unpaired low surrogate
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8FromUtf16(c.text), c.utf8);
}
