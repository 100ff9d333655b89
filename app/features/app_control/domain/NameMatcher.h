#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exam {

// Finds which of several lists of words occur anywhere in a text, in one pass
// over the text however many words there are (an Aho-Corasick automaton).
// Texts and words are compared as bytes; the automaton is built once.
class NameMatcher
{
public:
    static constexpr std::size_t maxLists = 32;

    // At most maxLists lists; an empty word occurs in every text.
    explicit NameMatcher(const std::vector<std::vector<std::string>> &lists);

    // Bit i is set when a word of list i occurs in `text`.
    std::uint32_t match(std::string_view text) const;

private:
    // Bytes no word holds share column 0, which always leads back to the root.
    std::array<std::uint8_t, 256> _column{};
    std::size_t _columns = 1;
    std::vector<std::uint32_t> _next;  // state * _columns + column -> state
    std::vector<std::uint32_t> _found; // state -> lists with a word ending there
    std::uint32_t _always = 0;         // lists holding the empty word
};

} // namespace exam
