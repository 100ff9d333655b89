#pragma once

#include <string>
#include <vector>

namespace exam {

// UTF-8 of a UTF-16 text; empty for a null or empty text and for one that is
// not valid UTF-16 (an unpaired surrogate).
std::string utf8FromUtf16(const wchar_t *text);

// The process's arguments after the program name, as UTF-8; an argument
// that cannot be converted keeps its place as an empty text.
std::vector<std::string> commandLineArguments();

} // namespace exam
