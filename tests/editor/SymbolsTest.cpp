/*
 * Checks how the text of a symbol file becomes a sorted list of entries, and how the symbol is cut
 * out of one entry. Comment lines are dropped, but empty lines stay as entries and sort to the
 * front. Reading goes in pieces of at most 127 characters, which shows in the results for long
 * lines.
 */
#include "editor/Symbols.h"

#include "tests/support/Printing.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

TEST(Symbols, CommentsSkippedAndSortedWithoutRegardToCase)
{
    const Entries entries = parseSymbols(
        "; symbols of the line-size equations\nALPHA first angle\nABCDEFGHIJ\n\nbeta\n");
    // The empty entry comes from the blank line before "beta".
    EXPECT_EQ(entries, (Entries{"", "ABCDEFGHIJ", "ALPHA first angle", "beta"}));
}

TEST(Symbols, EqualEntriesKeepTheirFileOrder)
{
    // The three compare as equal without case, so only a stable sort keeps them in this order.
    EXPECT_EQ(parseSymbols("Flow\nFLOW\nflow\n"), (Entries{"Flow", "FLOW", "flow"}));
}

TEST(Symbols, CrLfLineEndsAndALastLineWithoutOne)
{
    EXPECT_EQ(parseSymbols("DENS density\r\nVISC"), (Entries{"DENS density", "VISC"}));
}

TEST(Symbols, LongLineIsReadInPiecesOf127)
{
    const std::string head(127, 'A');
    // The rest of a long line reads as a line of its own; a line of exactly
    // 127 characters leaves its line end as an empty entry.
    EXPECT_EQ(parseSymbols(head + "BC\n"), (Entries{head, "BC"}));
    // The piece is full before the line end is reached, so the line end is read next, alone, and
    // gives the empty entry that sorts first.
    EXPECT_EQ(parseSymbols(head + "\n"), (Entries{"", head}));
}

TEST(Symbols, EmptyFileGivesNoEntries)
{
    EXPECT_TRUE(parseSymbols("").empty());
}

struct SymbolCase
{
    const char *name;
    const char *entry;
    const char *symbol;
};

class SymbolOf : public testing::TestWithParam<SymbolCase>
{
};

TEST_P(SymbolOf, CutsAtEightOrAtTheFirstBlank)
{
    EXPECT_EQ(symbolOf(GetParam().entry), GetParam().symbol);
}

// "ABCDEFGHIJ" is cut by length, "ALPHA description" by the blank. A leading blank ends the symbol
// at once, so " ALPHA" gives an empty one.
INSTANTIATE_TEST_SUITE_P(
    Entries, SymbolOf,
    testing::Values(SymbolCase{"WithDescription", "ALPHA description", "ALPHA"},
                    SymbolCase{"LongerThanEight", "ABCDEFGHIJ", "ABCDEFGH"},
                    SymbolCase{"BlankAfterEight", "ABCDEFGH IJ", "ABCDEFGH"},
                    SymbolCase{"LeadingBlank", " ALPHA", ""}, SymbolCase{"Empty", "", ""}),
    testsupport::RowName());

} // namespace
