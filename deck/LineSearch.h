#pragma once

#include "deck/LineList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Finds the lines that hold a piece of text. It reads the deck's stored
// bytes block by block, so a search that finds nothing in a million lines
// costs little more than one pass over their bytes.
//
// Without case matching, letters match their other case in Latin-1 (the
// deck's character set): A-Z and the accented letters of 0xC0-0xDE.
class LineSearch
{
public:
    enum class Direction { Forward, Backward };

    LineSearch(std::string_view text, bool matchCase);

    bool matches(std::string_view line) const;

    // The first line after `from` (before it, going backward) that holds the
    // text; without `from` the search starts at the top (the bottom). With
    // `wrap` it goes on from the other end up to and including `from`. An
    // empty text is found nowhere.
    std::optional<std::size_t> find(const LineList &lines, std::optional<std::size_t> from,
                                    Direction direction, bool wrap) const;

    // The byte's lower-case form in Latin-1.
    static unsigned char fold(unsigned char c);

private:
    class Leads;

    // Lines first..last (inclusive), in the direction of the search.
    std::optional<std::size_t> scan(const LineList &lines, std::size_t first, std::size_t last,
                                    Direction direction) const;
    // The first (with `lastHit`, the last) of a block's lines first..last
    // that holds the text.
    std::optional<std::size_t> scanBlock(const LineList::Block &block, std::size_t first,
                                         std::size_t last, bool lastHit) const;
    // Whether the bytes after the first one at `at` are the rest of the text.
    bool restMatches(const char *at) const;

    std::string m_text; // folded unless case is matched
    bool m_matchCase;
    // The first byte of the text in both its cases (the same byte twice
    // when it has no other case).
    char m_lead[2] = {};
};
