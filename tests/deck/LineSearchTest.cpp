/*
 * Checks a text search on single lines and over a whole deck held in blocks of lines. A table of
 * rows drives matches() one line at a time. A fixture then runs find() over a deck of more than
 * two blocks, with and without a start line, in both directions and with wrapping on and off. Two
 * further tests compare find() with a plain loop over the lines, and the second of them takes
 * matches() as its reference, so its result rests on the table above.
 */
#include "deck/LineSearch.h"

#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Direction = LineSearch::Direction;

struct MatchCase
{
    const char *name;
    std::string line;
    std::string text;
    bool matchCase;
    bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// MatchCase. Without it a failing row would not be shown by its name.
void PrintTo(const MatchCase &row, std::ostream *out)
{
    *out << row.name;
}

class LineSearchMatch : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(LineSearchMatch, FindsTheTextInALine)
{
    const MatchCase &row = GetParam();
    EXPECT_EQ(LineSearch(row.text, row.matchCase).matches(row.line), row.found);
}

// Latin-1 capitals and small letters lie 0x20 apart, as C9 and E9 do, but so do D7 and F7: folding
// by that bit alone would make TimesIsNotDivide match. Its literals are split because a hex escape
// would otherwise swallow the B that follows. In LeadOnlyPartlyMatching the try at index 0 fails
// on its fourth byte, and the match starts at that same byte, index 3. NulInTheLine passes the
// length 4, since a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSearchMatch,
    ::testing::Values(
        MatchCase{"Exact", "L0010D PIPE DIAMETER", "DIAM", true, true},
        MatchCase{"OtherCaseWithoutMatchCase", "L0010D PIPE DIAMETER", "diam", false, true},
        MatchCase{"OtherCaseWithMatchCase", "L0010D PIPE DIAMETER", "diam", true, false},
        MatchCase{"MixedCaseText", "l0010e pipe diameter", "DiAm", false, true},
        MatchCase{"AtTheStart", "DIAM", "diam", false, true},
        MatchCase{"AtTheEnd", "PIPE DIAM", "Diam", false, true},
        MatchCase{"LongerThanTheLine", "DIA", "DIAM", false, false},
        MatchCase{"EmptyText", "DIAM", "", false, false},
        MatchCase{"EmptyLine", "", "D", false, false},
        // The nearer lead of two cases fails; the later one matches.
        MatchCase{"LeadOfBothCasesTried", "dX Dx DIAM", "diam", false, true},
        MatchCase{"LeadOnlyPartlyMatching", "DIADIAM", "DIAM", true, true},
        MatchCase{"Latin1Folded", "* R\xC9SUM\xC9 DU CALCUL", "r\xE9sum\xE9", false, true},
        MatchCase{"Latin1LeadFolded", "* \xC9TAPE", "\xE9tape", false, true},
        MatchCase{"Latin1WithMatchCase", "* R\xC9SUM\xC9", "r\xE9sum\xE9", true, false},
        // Multiplication and division signs are no pair of cases.
        MatchCase{"TimesIsNotDivide",
                  "A\xD7"
                  "B",
                  "a\xF7"
                  "b",
                  false, false},
        MatchCase{"BytesAbove127", "\xFF\xFE\xFD", "\xFE\xFD", true, true},
        MatchCase{"NulInTheLine", std::string("A\0BC", 4), "bc", false, true}),
    testsupport::RowName());

// A deck of several blocks, with the text on a few lines.
class LineSearchFind : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::string> lines(3 * LineList::kBlockLines, "L0010E A+B");
        for (const std::size_t at : kHits)
            lines[at] = "L0020E PIPE*DIAM";
        list.assign(lines);
        // Guards the block-crossing tests, which could pass without crossing anything if the deck
        // fitted in fewer blocks. A fatal failure here keeps the test body from running.
        ASSERT_GT(list.blockCount(), 2u);
    }

    // Searches in small letters with case ignored, while the deck holds DIAM in capitals, so each
    // hit also depends on folding.
    std::optional<std::size_t> find(std::optional<std::size_t> from, Direction direction, bool wrap)
    {
        return LineSearch("diam", false).find(list, from, direction, wrap);
    }

    // One hit near the start, one directly after the first kBlockLines lines, and one inside the
    // third such stretch.
    const std::vector<std::size_t> kHits = {3, LineList::kBlockLines,
                                            2 * LineList::kBlockLines + 5};
    LineList list;
};

TEST_F(LineSearchFind, ForwardStartsAfterTheLineAndCrossesBlocks)
{
    EXPECT_EQ(find(std::nullopt, Direction::Forward, false), kHits[0]);
    EXPECT_EQ(find(kHits[0], Direction::Forward, false), kHits[1]);
    EXPECT_EQ(find(kHits[1], Direction::Forward, false), kHits[2]);
    // The start is the line directly before the hit, so the very next line must be looked at.
    EXPECT_EQ(find(kHits[1] - 1, Direction::Forward, false), kHits[1]);
    EXPECT_EQ(find(kHits[2], Direction::Forward, false), std::nullopt);
    EXPECT_EQ(find(kHits[2], Direction::Forward, true), kHits[0]);
}

TEST_F(LineSearchFind, BackwardStartsBeforeTheLineAndCrossesBlocks)
{
    EXPECT_EQ(find(std::nullopt, Direction::Backward, false), kHits[2]);
    EXPECT_EQ(find(kHits[2], Direction::Backward, false), kHits[1]);
    EXPECT_EQ(find(kHits[1], Direction::Backward, false), kHits[0]);
    EXPECT_EQ(find(kHits[1] + 1, Direction::Backward, false), kHits[1]);
    EXPECT_EQ(find(kHits[0], Direction::Backward, false), std::nullopt);
    EXPECT_EQ(find(kHits[0], Direction::Backward, true), kHits[2]);
}

TEST_F(LineSearchFind, WrapComesBackToTheLineItself)
{
    list.assign({"* A", "L0010D DIAM", "* B"});
    // The start line is the only hit. It is left out of a plain search, and wrapping reaches it
    // last, after the other lines.
    EXPECT_EQ(find(1, Direction::Forward, true), 1u);
    EXPECT_EQ(find(1, Direction::Backward, true), 1u);
    EXPECT_EQ(find(1, Direction::Forward, false), std::nullopt);
}

TEST_F(LineSearchFind, EveryStartAgreesWithALineByLineSearch)
{
    // After edits the blocks are of uneven sizes.
    for (std::size_t i = 0; i < 300; ++i)
        list.insert(700 + i, i % 97 == 0 ? "* DIAM" : "* X");
    for (std::size_t i = 0; i < 200; ++i)
        list.remove(100);
    const std::size_t count = list.count();
    std::vector<bool> holds;
    // The expected hits are read back from the edited list, not worked out from the edits. An
    // exact find is enough because the deck has the text in capitals only.
    for (const std::string_view line : list)
        holds.push_back(line.find("DIAM") != std::string_view::npos);
    for (std::size_t from = 0; from < count; from += 7) {
        std::optional<std::size_t> expected;
        for (std::size_t i = from + 1; i < count && !expected; ++i)
            if (holds[i])
                expected = i;
        EXPECT_EQ(find(from, Direction::Forward, false), expected) << from;
        expected.reset();
        // The test comes before the decrement, so the body first sees from - 1, and a start of 0
        // gives no hit without using a wrapped index.
        for (std::size_t i = from; i-- > 0 && !expected;)
            if (holds[i])
                expected = i;
        EXPECT_EQ(find(from, Direction::Backward, false), expected) << from;
    }
}

// The lines of a block lie back to back in one buffer: a text that only the
// end of one line and the start of the next would make up is in neither.
TEST(LineSearch, AgreesWithALineByLineSearchWhereLinesMeet)
{
    // Neighbours such as DI and AM, or D, I, A and M, spell the text only when joined. The real
    // hits are 8, 11, 14 and 23; with case matched, 11 (dIaMd) drops out.
    const std::vector<std::string> lines = {
        "DI", "AM",       "",  "D", "IAM", "di", "",  "am", "xDIAM", "DIA", "M",    "dIaMd", "",
        "AM", "DIAMDIAM", "D", "I", "A",   "M",  "D", "",   "IAM",   "iam", "DIAM", "d"};
    // Different limits move the block edges among the same lines. The smallest, 4, is below the
    // five bytes of xDIAM, which must still be found.
    for (const std::size_t limit : {std::size_t{4}, std::size_t{12}, LineList::kMaxBlockBytes}) {
        LineList list(limit);
        list.assign(lines);
        for (const bool matchCase : {false, true}) {
            const LineSearch search(matchCase ? "DIAM" : "diam", matchCase);
            for (std::size_t from = 0; from < lines.size(); ++from) {
                std::optional<std::size_t> forward;
                for (std::size_t i = from + 1; i < lines.size() && !forward; ++i)
                    if (search.matches(lines[i]))
                        forward = i;
                std::optional<std::size_t> backward;
                for (std::size_t i = from; i-- > 0 && !backward;)
                    if (search.matches(lines[i]))
                        backward = i;
                EXPECT_EQ(search.find(list, from, Direction::Forward, false), forward)
                    << limit << " " << matchCase << " " << from;
                EXPECT_EQ(search.find(list, from, Direction::Backward, false), backward)
                    << limit << " " << matchCase << " " << from;
            }
        }
    }
}

TEST(LineSearch, NothingInAnEmptyDeck)
{
    const LineList empty;
    EXPECT_EQ(LineSearch("A", true).find(empty, std::nullopt, Direction::Forward, true),
              std::nullopt);
    LineList one;
    one.append("A");
    // An empty text matches no line, even with a line present and wrapping on.
    EXPECT_EQ(LineSearch("", true).find(one, std::nullopt, Direction::Forward, true), std::nullopt);
}

} // namespace
