/*
 * Compares a deck's saved bytes with the lines held in a LineList and checks which differences
 * come back. Most cases are rows of a table that run through one parameterized test, which
 * compares the count and then each difference in order. The larger tests build their decks in code
 * and pass the optional limits, to show when the result becomes approximate and when the list is
 * cut short. The last test covers the two helpers that make a difference readable as text.
 */
#include "deck/DeckDiff.h"
#include "deck/LineList.h"
#include "tests/support/JoinLines.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

namespace {

using Kind = LineDifference::Kind;

// Line numbers count from 1, and 0 stands for the side that has no such line. The texts keep their
// line ends, so "B\r\n" against "B\n" is a difference although the letters agree.
struct Expected
{
    Kind kind;
    std::size_t savedLine;
    std::size_t listLine;
    std::string savedText;
    std::string listText;
};

struct DiffCase
{
    const char *name;
    std::string saved;
    std::vector<std::string> list;
    LineEnd lineEnd;
    std::vector<Expected> expected;
};

// GoogleTest calls this to print a parameter; the name alone keeps a failure message short.
void PrintTo(const DiffCase &c, std::ostream *out)
{
    *out << c.name;
}

class CompareWithSavedTest : public ::testing::TestWithParam<DiffCase>
{
};

TEST_P(CompareWithSavedTest, ListsTheLinesThatDiffer)
{
    const DiffCase &c = GetParam();
    LineList list;
    list.assign(c.list);
    const DeckComparison result = compareWithSaved(c.saved, list, c.lineEnd);
    EXPECT_FALSE(result.approximate);
    EXPECT_EQ(result.total, c.expected.size());
    // This has to be an ASSERT, as the loop below indexes the differences by the expected count.
    ASSERT_EQ(result.differences.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const LineDifference &got = result.differences[i];
        const Expected &want = c.expected[i];
        EXPECT_EQ(got.kind, want.kind) << i;
        EXPECT_EQ(got.savedLine, want.savedLine) << i;
        EXPECT_EQ(got.listLine, want.listLine) << i;
        EXPECT_EQ(got.savedText, want.savedText) << i;
        EXPECT_EQ(got.listText, want.listText) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Diff, CompareWithSavedTest,
    ::testing::Values(
        DiffCase{"NoChange", "A\nB\nC\n", {"A", "B", "C"}, LineEnd::Lf, {}},
        DiffCase{"NoChangeCrLf", "A\r\nB\r\n", {"A", "B"}, LineEnd::CrLf, {}},
        DiffCase{"Edit",
                 "A\nB\nC\n",
                 {"A", "X", "C"},
                 LineEnd::Lf,
                 {{Kind::Changed, 2, 2, "B\n", "X\n"}}},
        DiffCase{"Insert",
                 "A\nB\nC\n",
                 {"A", "N", "B", "C"},
                 LineEnd::Lf,
                 {{Kind::Added, 0, 2, "", "N\n"}}},
        DiffCase{
            "Delete", "A\nB\nC\n", {"A", "C"}, LineEnd::Lf, {{Kind::Removed, 2, 0, "B\n", ""}}},
        DiffCase{"DeleteLastAndAddFirst",
                 "A\nB\nC\n",
                 {"Z", "A", "B"},
                 LineEnd::Lf,
                 {{Kind::Added, 0, 1, "", "Z\n"}, {Kind::Removed, 3, 0, "C\n", ""}}},
        DiffCase{"ChangedLineEnd",
                 "A\nB\r\nC\n",
                 {"A", "B", "C"},
                 LineEnd::Lf,
                 {{Kind::Changed, 2, 2, "B\r\n", "B\n"}}},
        DiffCase{"WholeDeckLineEnd",
                 "A\nB\n",
                 {"A", "B"},
                 LineEnd::CrLf,
                 {{Kind::Changed, 1, 1, "A\n", "A\r\n"}, {Kind::Changed, 2, 2, "B\n", "B\r\n"}}},
        DiffCase{
            "NoLastLineEnd", "A\nB", {"A", "B"}, LineEnd::Lf, {{Kind::Changed, 2, 2, "B", "B\n"}}},
        DiffCase{"AllNew",
                 "",
                 {"A", "B"},
                 LineEnd::Lf,
                 {{Kind::Added, 0, 1, "", "A\n"}, {Kind::Added, 0, 2, "", "B\n"}}},
        DiffCase{"AllGone", "A\n", {}, LineEnd::Lf, {{Kind::Removed, 1, 0, "A\n", ""}}},
        DiffCase{"ScatteredEdits",
                 "A\nB\nC\nD\nE\nF\nG\n",
                 {"A", "B2", "C", "D", "E", "G", "H"},
                 LineEnd::Lf,
                 {{Kind::Changed, 2, 2, "B\n", "B2\n"},
                  {Kind::Removed, 6, 0, "F\n", ""},
                  {Kind::Added, 0, 7, "", "H\n"}}}),
    testsupport::RowName());

TEST(CompareWithSavedLargeTest, AFewEditsInALargeDeckAreFoundExactly)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 200000; ++i)
        lines.push_back("LINE " + std::to_string(i));
    const std::string saved = testsupport::joinLines(lines);
    LineList list;
    list.assign(lines);
    list.replace(1000, "EDITED");
    list.remove(150000);
    list.insert(50000, "NEW");
    const DeckComparison result = compareWithSaved(saved, list, LineEnd::Lf);
    EXPECT_FALSE(result.approximate);
    ASSERT_EQ(result.differences.size(), 3u);
    EXPECT_EQ(result.differences[0].kind, Kind::Changed);
    EXPECT_EQ(result.differences[0].savedLine, 1001u);
    EXPECT_EQ(result.differences[1].kind, Kind::Added);
    EXPECT_EQ(result.differences[1].listLine, 50001u);
    EXPECT_EQ(result.differences[2].kind, Kind::Removed);
    EXPECT_EQ(result.differences[2].savedLine, 150001u);
}

TEST(CompareWithSavedLargeTest, TooManyEditsArePairedInOrder)
{
    LineList list;
    list.assign({"1", "2", "3", "4"});
    const DeckComparison result = compareWithSaved("A\nB\nC\n", list, LineEnd::Lf, SIZE_MAX, 2);
    EXPECT_TRUE(result.approximate);
    ASSERT_EQ(result.differences.size(), 4u);
    EXPECT_EQ(result.differences[2].kind, Kind::Changed);
    EXPECT_EQ(result.differences[3].kind, Kind::Added);
    EXPECT_EQ(result.differences[3].listLine, 4u);
}

TEST(CompareWithSavedLargeTest, OnlyTheFirstDifferencesAreListedAndAllAreCounted)
{
    LineList list;
    list.assign({"1", "2", "3", "4", "5"});
    // With nothing saved, all five lines are added. The limit of 2 shortens only the list, so
    // total still says 5.
    const DeckComparison result = compareWithSaved("", list, LineEnd::Lf, 2);
    EXPECT_EQ(result.total, 5u);
    ASSERT_EQ(result.differences.size(), 2u);
    EXPECT_EQ(result.differences[1].listLine, 2u);
    EXPECT_EQ(result.differences[1].listText, "2\n");
}

TEST(DifferenceMarksTest, MarksChangedAndExtraColumns)
{
    EXPECT_EQ(differenceMarks("ABCD", "ABCD"), "");
    // The marks stop after the last column that differs: column 2 gives one blank and one caret.
    // Columns past the end of the shorter text count as different.
    EXPECT_EQ(differenceMarks("ABCD", "AXCD"), " ^");
    EXPECT_EQ(differenceMarks("AB", "ABCD"), "  ^^");
    EXPECT_EQ(visibleLine("AB\r\n"), "AB<CR>");
    EXPECT_EQ(visibleLine("AB\n"), "AB");
    EXPECT_EQ(visibleLine("AB"), "AB<no line end>");
}

} // namespace
