#pragma once

#include "deck/EquationFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LineList;

// The lines that differ between the deck as saved on disk and the deck in
// memory as a save would write it. A line is compared with its line end, so
// a save that would change only the line ends shows.
struct LineDifference
{
    enum class Kind { Removed, Added, Changed };
    Kind kind;
    std::size_t savedLine = 0; // counted from 1 in the file; 0 for an added line
    std::size_t listLine = 0;  // counted from 1 in the list; 0 for a removed line
    std::string savedText;     // with its line end, as on disk
    std::string listText;      // with the line end a save would write
};

struct DeckComparison
{
    // The first differences, up to the number asked for.
    std::vector<LineDifference> differences;
    // All the differences, listed or not.
    std::size_t total = 0;
    // True when the edits were too many to match line for line, and the
    // lines between the first and the last difference were paired in order.
    bool approximate = false;
};

// The deck is large and the edits usually few: the equal lines at the start
// and at the end are passed over first, and the rest is matched by a shortest
// edit script of at most `maxEdits` lines added and removed. Only the first
// `maxListed` differences are kept with their texts; the rest are counted.
DeckComparison compareWithSaved(std::string_view savedBytes, const LineList &lines, LineEnd lineEnd,
                                std::size_t maxListed = SIZE_MAX, std::size_t maxEdits = 1000);

// The text of a line with its line end made visible: a CR as "<CR>", and a
// last line with no line end marked "<no line end>".
std::string visibleLine(std::string_view text);
// A line of '^' under each column where `a` and `b` differ (blanks elsewhere),
// the longer text's extra columns included; empty when they are equal.
std::string differenceMarks(std::string_view a, std::string_view b);
