/*
 * Builds a byte-level Aho-Corasick automaton from word lists and runs texts through it. The
 * constructor first gives every byte that occurs in a word its own column. It then builds a trie
 * with one row of _columns edges per state. Finally it fills the missing edges breadth first, so
 * match follows exactly one edge per byte with no backtracking.
 */
#include "features/app_control/domain/NameMatcher.h"

#include <deque>

namespace exam {

NameMatcher::NameMatcher(const std::vector<std::vector<std::string>> &lists)
{
    for (const auto &list : lists)
        for (const std::string &word : list)
            for (const char byte : word) {
                // Columns are handed out from 1 in first-seen order; bytes no word holds keep
                // column 0.
                std::uint8_t &column = _column.at(static_cast<std::uint8_t>(byte));
                if (column == 0)
                    column = static_cast<std::uint8_t>(_columns++);
            }

    // The trie: a missing edge is `none` until the links below fill it in.
    constexpr std::uint32_t none = UINT32_MAX;
    _next.assign(_columns, none);
    _found.assign(1, 0);
    // Lists past maxLists are ignored, since their bit would not fit the 32-bit result.
    for (std::size_t index = 0; index < lists.size() && index < maxLists; ++index) {
        const std::uint32_t bit = 1U << index;
        for (const std::string &word : lists[index]) {
            if (word.empty()) {
                _always |= bit;
                continue;
            }
            std::uint32_t state = 0;
            for (const char byte : word) {
                const std::size_t edge = state * _columns + _column.at(static_cast<std::uint8_t>(byte));
                if (_next[edge] == none) {
                    _next[edge] = static_cast<std::uint32_t>(_found.size());
                    _found.push_back(0);
                    // Each new state appends a full row of `none` edges, keeping state * _columns
                    // + column in range.
                    _next.resize(_next.size() + _columns, none);
                }
                state = _next[edge];
            }
            _found[state] |= bit;
        }
    }

    // Breadth first: each state's missing edges follow its longest proper
    // suffix that is also a state, and it reports what that suffix reports.
    std::vector<std::uint32_t> fallback(_found.size(), 0);
    std::deque<std::uint32_t> queue;
    // At the root, missing edges and column 0 loop back to the root. Present edges get the root as
    // their fallback, since the vector starts at 0, and are queued first.
    for (std::size_t column = 0; column < _columns; ++column) {
        std::uint32_t &target = _next[column];
        if (target == none || column == 0)
            target = 0;
        else
            queue.push_back(target);
    }
    while (!queue.empty()) {
        const std::uint32_t state = queue.front();
        queue.pop_front();
        // A fallback is shallower, so it was dequeued earlier and its _found is complete. For
        // example, state "ab" gains the bit of the word "b".
        _found[state] |= _found[fallback[state]];
        for (std::size_t column = 0; column < _columns; ++column) {
            std::uint32_t &target = _next[state * _columns + column];
            const std::uint32_t viaFallback = _next[fallback[state] * _columns + column];
            // Column 0 always returns to the root. Any other missing edge is copied from the
            // fallback's row, which is already filled.
            if (target == none || column == 0) {
                target = column == 0 ? 0 : viaFallback;
            } else {
                fallback[target] = viaFallback;
                queue.push_back(target);
            }
        }
    }
}

std::uint32_t NameMatcher::match(std::string_view text) const
{
    std::uint32_t found = _always;
    std::uint32_t state = 0;
    for (const char byte : text) {
        state = _next[state * _columns + _column[static_cast<std::uint8_t>(byte)]];
        found |= _found[state];
    }
    return found;
}

} // namespace exam
