/*
 * Holds DeckCheckState, which keeps a deck's problem rows up to date edit by edit, against
 * checkDeck, which works them out from the whole deck. Where a test edits, it changes the LineList
 * first and then tells the state which line changed, since the state is handed the deck as it
 * stands after the edit. The neighbour cases also pin the range of lines an edit reaches, while
 * the later tests cover line numbers shifting over many blocks and the rows handed out during the
 * first check.
 */
#include "editor/DeckCheckState.h"

#include "deck/LineList.h"
#include "editor/DeckCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

using Rule = DeckProblem::Rule;

namespace {

// A row as the cases spell it: its line (from 0), rule, and for a refusal
// the fault, for a second descriptor the line of the first.
struct Row
{
    std::size_t line;
    Rule rule;
    int detail = 0;

    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << "{line " << row.line << ", rule " << int(row.rule) << ", " << row.detail << "}";
}

// The rows but Apply's: what the short lines of the cases would be written as
// is no concern of theirs (the full check's rows still include them).
std::vector<Row> rowsOf(const std::vector<DeckProblem> &problems)
{
    std::vector<Row> rows;
    for (const DeckProblem &problem : problems) {
        if (problem.rule == Rule::ApplyWouldChange)
            continue;
        // The rule decides how the number reads: under SecondDescriptor a 4 is the first
        // descriptor's line, counted from 0, whereas under CompilerRefuses it is a DeckFault
        // value.
        int detail = 0;
        if (problem.rule == Rule::CompilerRefuses)
            detail = int(problem.fault);
        else if (problem.rule == Rule::SecondDescriptor)
            detail = int(problem.otherLine);
        rows.push_back({problem.line, problem.rule, detail});
    }
    return rows;
}

// Faults as plain ints, the type of Row::detail, so that the case tables can name them without a
// cast.
constexpr int kUnclosed = int(DeckFault::UnclosedParenthesis);
constexpr int kUnopened = int(DeckFault::UnopenedParenthesis);
constexpr int kOrphan = int(DeckFault::OrphanContinuation);

struct Edit
{
    enum class Kind { Insert, Remove, Replace } kind;
    // Counted from 0; for an insert it is where the new line ends up, and the line that was there
    // moves down.
    std::size_t index;
    // Left empty for a removal, which does not read it.
    std::string line;
};

// A change to one line whose verdict reaches other lines: the rows after it
// are the full check's and the ones the case names.
struct NeighbourCase
{
    const char *name;
    std::vector<std::string> deck;
    Edit edit;
    // Numbered as the lines stand after the edit, and without the ApplyWouldChange rows, which
    // rowsOf leaves out.
    std::vector<Row> after;
    // The lines the change touched, [first, last).
    std::size_t first;
    // Also in the numbering after the edit. It equals first when no line is left to recheck, as
    // when a comment is removed.
    std::size_t last;
};

void PrintTo(const NeighbourCase &row, std::ostream *out)
{
    *out << row.name;
}

class DeckCheckNeighbours : public ::testing::TestWithParam<NeighbourCase>
{
};

TEST_P(DeckCheckNeighbours, RechecksTheLinesTheChangeReaches)
{
    const NeighbourCase &c = GetParam();
    LineList deck;
    deck.assign(c.deck);
    // Blocks of four lines: a case of a dozen lines crosses blocks.
    DeckCheckState state(deck, {}, 65536, 4);
    // Settles that the first full check agrees, so that a later mismatch can be put down to the
    // edit.
    ASSERT_EQ(state.rows(), checkDeck(deck));

    DeckCheckState::Change change;
    switch (c.edit.kind) {
    case Edit::Kind::Insert:
        deck.insert(c.edit.index, c.edit.line);
        change = state.lineInserted(deck, c.edit.index);
        break;
    case Edit::Kind::Remove:
        deck.remove(c.edit.index);
        change = state.lineRemoved(deck, c.edit.index);
        break;
    case Edit::Kind::Replace:
        deck.replace(c.edit.index, c.edit.line);
        change = state.lineReplaced(deck, c.edit.index);
        break;
    }
    // Rows written by hand catch a mistake that the state and checkDeck might share; the
    // comparison after it takes in Apply's rows too.
    EXPECT_EQ(rowsOf(state.rows()), c.after);
    EXPECT_EQ(state.rows(), checkDeck(deck));
    EXPECT_EQ(change.first, c.first);
    EXPECT_EQ(change.last, c.last);
    // The state is asked after the edit, so firstRow must be the number of rows above the range
    // and newRows the number now inside it.
    EXPECT_EQ(change.firstRow, state.rowsBefore(c.first));
    EXPECT_EQ(change.newRows, state.rowsBefore(c.last) - change.firstRow);
}

using K = Edit::Kind;

const std::vector<std::string> kEquation = {
    "L0010D",      // 0
    "L0010E (A",   // 1
    "* a comment", // 2
    "L0010F + B",  // 3
    "L0010F + C)", // 4
    "L0020E X",    // 5
};

INSTANTIATE_TEST_SUITE_P(
    Cases, DeckCheckNeighbours,
    ::testing::Values(
        NeighbourCase{"ClosingContinuationRemovedLeavesTheEquationOpen",
                      kEquation,
                      {K::Remove, 4, {}},
                      {{1, Rule::CompilerRefuses, kUnclosed}},
                      1,
                      4},
        NeighbourCase{"ClosingParenthesisReplacedAway",
                      kEquation,
                      {K::Replace, 4, "L0010F + C"},
                      {{1, Rule::CompilerRefuses, kUnclosed}},
                      1,
                      5},
        NeighbourCase{"EquationLineRemovedOrphansItsContinuations",
                      kEquation,
                      {K::Remove, 1, {}},
                      {{2, Rule::CompilerRefuses, kOrphan}, {3, Rule::CompilerRefuses, kOrphan}},
                      0,
                      4},
        NeighbourCase{"AnotherItemBetweenEndsTheEquation",
                      kEquation,
                      {K::Insert, 3, "L0030D"},
                      {{1, Rule::CompilerRefuses, kUnclosed},
                       {4, Rule::CompilerRefuses, kOrphan},
                       {5, Rule::CompilerRefuses, kOrphan}},
                      1,
                      6},
        // The compiler passes over comments: one put in, taken out or
        // changed touches no other line.
        NeighbourCase{
            "ACommentBetweenChangesNothing", kEquation, {K::Insert, 4, "* another"}, {}, 4, 5},
        NeighbourCase{"ACommentTakenOutChangesNothing", kEquation, {K::Remove, 2, {}}, {}, 2, 2},
        NeighbourCase{
            "ACommentChangedChangesNothing", kEquation, {K::Replace, 2, "* (another"}, {}, 2, 3},
        NeighbourCase{"AnUnopenedParenthesisInAContinuation",
                      kEquation,
                      {K::Replace, 3, "L0010F + B))"},
                      {{3, Rule::CompilerRefuses, kUnopened}},
                      1,
                      5},
        NeighbourCase{"AnEquationLineTurnedIntoAContinuationJoinsTheOneBefore",
                      {"L0010E (A", "L0010E B", "L0010F )"},
                      {K::Replace, 1, "L0010F B"},
                      {},
                      0,
                      3},
        NeighbourCase{"AContinuationOfAnotherItemIsAnOrphanAndEndsTheEquation",
                      kEquation,
                      {K::Replace, 3, "L0020F + B"},
                      {{1, Rule::CompilerRefuses, kUnclosed},
                       {3, Rule::CompilerRefuses, kOrphan},
                       {4, Rule::CompilerRefuses, kOrphan}},
                      1,
                      5},
        NeighbourCase{"ADescriptorAddedBeforeTheFirstMakesTheFirstASecond",
                      {"L0010D", "L0020D", "L0010D", "* x", "L0010D"},
                      {K::Insert, 0, "L0010D"},
                      {{1, Rule::SecondDescriptor, 0},
                       {3, Rule::SecondDescriptor, 0},
                       {5, Rule::SecondDescriptor, 0}},
                      0,
                      2},
        NeighbourCase{"TheFirstDescriptorRemovedHandsOnToTheNext",
                      {"L0010D", "L0020D", "* x", "* y", "* z", "L0010D", "L0010D"},
                      {K::Remove, 0, {}},
                      {{5, Rule::SecondDescriptor, 4}},
                      0,
                      5},
        NeighbourCase{"TheFirstDescriptorReplacedByAnotherItem",
                      {"L0010D", "L0020D", "* x", "* y", "L0010D", "L0010D"},
                      {K::Replace, 0, "L0020D"},
                      {{1, Rule::SecondDescriptor, 0}, {5, Rule::SecondDescriptor, 4}},
                      0,
                      5},
        NeighbourCase{"ALowerCaseCardIsAComment",
                      kEquation,
                      {K::Replace, 1, "l0010E (A"},
                      {{1, Rule::LowerCaseItem, 0},
                       {3, Rule::CompilerRefuses, kOrphan},
                       {4, Rule::CompilerRefuses, kOrphan}},
                      0,
                      5}));

// Lines far apart in a deck of many blocks: rows are found by their place,
// and line numbers follow an insert or a remove above them.
TEST(DeckCheckState, RowsFollowTheirLinesAcrossBlocks)
{
    std::vector<std::string> lines(3000, "* comment");
    lines[10] = "L0010D";
    lines[2000] = "L0010D";
    lines[2500] = "L0010E (";
    LineList deck;
    deck.assign(lines);
    DeckCheckState state(deck, {}, 65536, 16);
    EXPECT_EQ(rowsOf(state.rows()), (std::vector<Row>{{2000, Rule::SecondDescriptor, 10},
                                                      {2500, Rule::CompilerRefuses, kUnclosed}}));
    // Forty inserts at 5 and one removal at 0 move the lines below by 39: 10 becomes 49, 2000
    // becomes 2039 and 2500 becomes 2539. The first descriptor's line, held in the second one's
    // row, has to move with them.
    for (std::size_t i = 0; i < 40; ++i) {
        deck.insert(5, "L0020E X");
        state.lineInserted(deck, 5);
    }
    deck.remove(0);
    state.lineRemoved(deck, 0);
    EXPECT_EQ(rowsOf(state.rows()), (std::vector<Row>{{2039, Rule::SecondDescriptor, 49},
                                                      {2539, Rule::CompilerRefuses, kUnclosed}}));
    EXPECT_EQ(state.rows(), checkDeck(deck));
    EXPECT_EQ(state.row(1), checkDeck(deck)[1]);
    // Holds because the lines below 2539 are comments without rows, so the rows of that line are
    // the last ones.
    EXPECT_EQ(state.rowsBefore(2539), state.rowCount() - state.problemsOf(2539).size());
    EXPECT_EQ(state.refusalCount(), 1u);
    // Every line removed again, blocks merged on the way.
    while (deck.count() > 0) {
        // Stays a valid index down to the last line, since a count of 1 gives 0, and takes lines
        // from inside the deck while three or more remain.
        const std::size_t at = deck.count() / 3;
        deck.remove(at);
        state.lineRemoved(deck, at);
    }
    EXPECT_EQ(state.rowCount(), 0u);
    EXPECT_EQ(state.lineCount(), 0u);
    // An emptied state must still take a first line. With no equation before it this continuation
    // is an orphan, and its closing parenthesis is not reported besides.
    deck.insert(0, "L0010F )");
    state.lineInserted(deck, 0);
    EXPECT_EQ(rowsOf(state.rows()), (std::vector<Row>{{0, Rule::CompilerRefuses, kOrphan}}));
}

// The whole check in stretches: every row is heard of once, and the state is
// the full check.
TEST(DeckCheckState, ReportsTheRowsOfEachStretch)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 50; ++i) {
        lines.push_back("L0010E (A");
        lines.push_back("l0020D");
    }
    LineList deck;
    deck.assign(lines);
    std::vector<DeckProblem> heard;
    int calls = 0;
    const DeckCheckState state(
        deck,
        [&](std::vector<DeckProblem> found) {
            ++calls;
            heard.insert(heard.end(), found.begin(), found.end());
            return true;
        },
        16);
    std::vector<DeckProblem> expected = checkDeck(deck);
    EXPECT_EQ(state.rows(), expected);
    EXPECT_EQ(calls, 7); // six stretches of sixteen and the rest
    // Rows may be heard out of line order, because an unclosed parenthesis is listed at the
    // equation's first line after later lines have been read. Sorting by line and then rule gives
    // the order of checkDeck, and a row heard twice would still show as a difference.
    std::sort(heard.begin(), heard.end(), [](const DeckProblem &a, const DeckProblem &b) {
        return a.line != b.line ? a.line < b.line : a.rule < b.rule;
    });
    EXPECT_EQ(heard, expected);
}

} // namespace
