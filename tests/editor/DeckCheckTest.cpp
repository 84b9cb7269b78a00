/*
 * Checks what applying a line unedited would alter, and then the rows checkDeck reports for small
 * decks. Each of those decks goes through two tests: one compares the rows with a list written by
 * hand, the other holds the refusals among them against the errors of compileDeck, so that the two
 * cannot drift apart on these decks unnoticed. Small builder functions make the expected
 * DeckProblem values, and cardText lays out lines whose columns matter.
 */
#include "editor/DeckCheck.h"

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using Kind = ApplyChange::Kind;
using Field = ApplyChange::Field;
using Rule = DeckProblem::Rule;

// Stands outside the unnamed namespace, beside the global type it prints, because GoogleTest finds
// PrintTo through the namespace of its argument.
void PrintTo(const ApplyChange &change, std::ostream *out)
{
    *out << "{kind " << int(change.kind) << ", field " << int(change.field) << ", was \""
         << change.was << "\", becomes \"" << change.becomes << "\", " << change.first << "-"
         << change.last << "}";
}

void PrintTo(const DeckProblem &problem, std::ostream *out)
{
    *out << "{line " << problem.line << ", rule " << int(problem.rule) << ", value \""
         << problem.value << "\", other " << problem.otherLine << ", min " << problem.min
         << ", max " << problem.max << ", fault " << int(problem.fault) << ", changes [";
    for (const ApplyChange &change : problem.changes)
        PrintTo(change, out);
    *out << "]}";
}

namespace {

// ---- what Apply without an edit would change ------------------------------------

struct ChangeCase
{
    const char *name;
    std::string line;
    std::vector<ApplyChange> changes;
};

void PrintTo(const ChangeCase &row, std::ostream *out)
{
    *out << row.name;
}

class ApplyChanges : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(ApplyChanges, SaysWhatApplyWouldLose)
{
    EXPECT_EQ(applyChanges(GetParam().line), GetParam().changes);
}

// Ends at column 35 with the units, so the cases can lay limits over blanks from column 40 on.
const std::string kDescriptorHead = cardText(35, {{1, "L0010D"}, {8, "PIPE LENGTH"}, {33, "I-P"}});

// The two numbers that end a change are columns counted from 1, both included: OVERRUN placed at
// 80 has seven letters and fills 80 to 86. For Moved they are the old and the new starting column
// instead: with "MAX=24 MIN=1" placed at 40, MIN starts at 47 and goes to 40, while MAX goes from
// 40 to 49. Changes to the value of a limit give no columns and leave those members at their
// defaults. A dropped stretch with blanks inside, such as "AB CD", is one change and not two.
INSTANTIATE_TEST_SUITE_P(
    Lines, ApplyChanges,
    ::testing::Values(
        ChangeCase{"KeptDescriptor",
                   cardText(95, {{1, kDescriptorHead}, {40, "MIN=1"}, {49, "MAX=24"}}),
                   {}},
        // Only the blanks that pad it to an item line's length are added.
        ChangeCase{"ShortEquationIsKept", "L0010E A+B", {}},
        ChangeCase{"ACommentIsNoItemLine", "c anything at all", {}},
        ChangeCase{"FractionalMinIsWrittenAsNothing",
                   cardText(95, {{1, kDescriptorHead}, {40, "MIN=0.5"}, {49, "MAX=24"}}),
                   {{Kind::Value, Field::Min, "MIN=0.5", ""}}},
        ChangeCase{"FractionalMaxLosesItsFraction",
                   cardText(95, {{1, kDescriptorHead}, {40, "MIN=1"}, {49, "MAX=2.5"}}),
                   {{Kind::Value, Field::Max, "MAX=2.5", "MAX=2"}}},
        ChangeCase{"LimitsAnywhereMoveToTheirColumns",
                   cardText(95, {{1, kDescriptorHead}, {40, "MAX=24 MIN=1"}}),
                   {{Kind::Moved, Field::Min, "MIN=1", "MIN=1", 47, 40},
                    {Kind::Moved, Field::Max, "MAX=24", "MAX=24", 40, 49}}},
        ChangeCase{"EquationLosesColumns80To86",
                   cardText(95, {{1, "L0010E"}, {8, "LEN = A + B"}, {80, "OVERRUN"}}),
                   {{Kind::Dropped, Field::None, "OVERRUN", "", 80, 86}}},
        ChangeCase{"BlanksInsideADroppedStretch",
                   cardText(95, {{1, "L0010E"}, {8, "A"}, {80, "AB CD"}}),
                   {{Kind::Dropped, Field::None, "AB CD", "", 80, 84}}},
        ChangeCase{
            "DescriptorLosesWhatFollowsItsLimits",
            cardText(95, {{1, kDescriptorHead}, {40, "MIN=1"}, {49, "MAX=24"}, {60, "NOTE"}}),
            {{Kind::Dropped, Field::None, "NOTE", "", 60, 63}}},
        ChangeCase{"ItemLinePastColumn95",
                   cardText(97, {{1, "L0010E"}, {8, "A"}, {96, "XY"}}),
                   {{Kind::Dropped, Field::None, "XY", "", 96, 97}}},
        ChangeCase{"NoDataTypeEmptiesTheLine",
                   "L0010  PIPE LENGTH",
                   {{Kind::Dropped, Field::None, "PIPE LENGTH", "", 8, 18}}},
        ChangeCase{"UnknownDataTypeIsDropped",
                   "L0010X A+B",
                   {{Kind::Dropped, Field::None, "X A+B", "", 6, 10}}},
        ChangeCase{
            "NegativeReference", "L-005E A+B", {{Kind::Value, Field::RefNo, "-005", "-000", 2, 5}}},
        ChangeCase{"BlankReferenceBecomesOne",
                   "L    E A+B",
                   {{Kind::Value, Field::RefNo, "", "0001", 2, 5}}},
        ChangeCase{"UnitsOtherThanMetric",
                   cardText(60, {{1, "L0010D"}, {33, "metric"}}),
                   {{Kind::Value, Field::Units, "metric", "I-P", 33, 38}}},
        ChangeCase{"DescriptionColumn32",
                   cardText(60, {{1, "L0010D"}, {8, "PIPE"}, {32, "X"}, {33, "I-P"}}),
                   {{Kind::Dropped, Field::None, "X", "", 32, 32}}}),
    testsupport::RowName());

// ---- the rules, each on a small deck ---------------------------------------------

struct RuleCase
{
    const char *name;
    std::vector<std::string> deck;
    std::vector<DeckProblem> problems;
};

void PrintTo(const RuleCase &row, std::ostream *out)
{
    *out << row.name;
}

class CheckDeck : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(CheckDeck, ReportsTheRule)
{
    LineList lines;
    lines.assign(GetParam().deck);
    // A copy taken before the check, to show that checking leaves the deck's lines as they were.
    const std::vector<std::string> before = lines.lines();
    EXPECT_EQ(checkDeck(lines), GetParam().problems);
    EXPECT_EQ(lines.lines(), before);
}

// The stand-in compiler leaves an error file exactly when its errors are not
// empty: the check's refusals are those errors, and every other row but
// Apply's is a note on a line the compiler accepts.
TEST_P(CheckDeck, RefusesWhatTheCompilerRefuses)
{
    LineList lines;
    lines.assign(GetParam().deck);
    std::vector<DeckError> refusals;
    for (const DeckProblem &problem : checkDeck(lines)) {
        // DeckProblem counts lines from 0 and DeckError from 1, hence the 1 added to the line.
        if (problem.rule == Rule::CompilerRefuses)
            refusals.push_back({problem.line + 1, problem.fault});
        else
            EXPECT_TRUE(problem.rule == Rule::ApplyWouldChange || isNote(problem.rule))
                << "line " << problem.line;
    }
    // Order counts too: the refusals must come in the same sequence as the compiler's errors.
    EXPECT_EQ(refusals, compileDeck(lines).errors);
}

// The builders below start from this one and add what their own rule sets; the other members keep
// the defaults of DeckProblem.
DeckProblem problem(std::size_t line, Rule rule, std::string value = {})
{
    DeckProblem result;
    result.line = line;
    result.rule = rule;
    result.value = std::move(value);
    return result;
}

// A refusal carries its fault and leaves the value empty, even where a bad reference or data type
// is the cause.
DeckProblem refused(std::size_t line, DeckFault fault)
{
    DeckProblem result = problem(line, Rule::CompilerRefuses);
    result.fault = fault;
    return result;
}

// The changes have to be given in the order the check lists them, as vectors compare element by
// element.
DeckProblem applyProblem(std::size_t line, std::vector<ApplyChange> changes)
{
    DeckProblem result = problem(line, Rule::ApplyWouldChange);
    result.changes = std::move(changes);
    return result;
}

DeckProblem secondDescriptor(std::size_t line, std::string item, std::size_t first)
{
    DeckProblem result = problem(line, Rule::SecondDescriptor, std::move(item));
    result.otherLine = first;
    return result;
}

DeckProblem minAboveMax(std::size_t line, int min, int max)
{
    DeckProblem result = problem(line, Rule::MinAboveMax);
    result.min = min;
    result.max = max;
    return result;
}

// Has its units as I-P and no limits, so Apply has nothing to change and a case lists just the
// rows of its own rule. The item may fill columns 1 to 5; a longer one would have its sixth
// character overwritten by the D.
std::string descriptor(std::string_view item)
{
    return cardText(38, {{1, item}, {6, "D"}, {8, "ITEM"}, {33, "I-P"}});
}

// Its limits already stand in the columns Apply moves them to, 40 and 49, so it gives no rows. It
// must stay below kDescriptorHead, because objects at namespace scope in one source file are
// initialised in the order they are defined.
const std::string kDescriptor = cardText(95, {{1, kDescriptorHead}, {40, "MIN=1"}, {49, "MAX=24"}});

// Rows are expected by line and, within a line, Apply's first, then the refusal, then a note. In
// RefusalBetweenApplyAndNote, replace(1, 4, ...) starts at index 1, which is column 2, and turns
// L0010 into L00A0: Apply would write 0001, the compiler refuses the reference, and MIN=30 above
// MAX=24 adds the note. The second line of MinAboveMax has no MAX and so gives no row; its
// reference is changed to 0020, as it would otherwise be a second descriptor for L0010.
INSTANTIATE_TEST_SUITE_P(
    Decks, CheckDeck,
    ::testing::Values(
        RuleCase{"CleanDeck",
                 {"* EQUATIONS", kDescriptor, "L0010E A+B", "* NOTE", "L0010F +C", "L0010F +D",
                  "D0010E X"},
                 {}},
        RuleCase{"LowerCaseItem",
                 {"l0010E A+B", "d0010E A+B", "* d"},
                 {problem(0, Rule::LowerCaseItem, "l"), problem(1, Rule::LowerCaseItem, "d")}},
        // Only the compiler's first fault of a line: it reads no further.
        RuleCase{"ReferenceNotFourDigits",
                 {"L 010E A+B", "L12a4E A+B", "L12"},
                 {applyProblem(0, {{Kind::Value, Field::RefNo, " 010", "0010", 2, 5}}),
                  refused(0, DeckFault::RefNoNotFourDigits),
                  applyProblem(1, {{Kind::Value, Field::RefNo, "12a4", "0012", 2, 5}}),
                  refused(1, DeckFault::RefNoNotFourDigits),
                  applyProblem(2, {{Kind::Value, Field::RefNo, "12", "0012", 2, 5}}),
                  refused(2, DeckFault::RefNoNotFourDigits)}},
        RuleCase{"UnknownDataType",
                 {"L0010e A+B"},
                 {applyProblem(0, {{Kind::Dropped, Field::None, "e A+B", "", 6, 10}}),
                  refused(0, DeckFault::UnknownDataType)}},
        RuleCase{"OrphanContinuation",
                 {"L0010F +C", "L0010E A", "L0020F +C", descriptor("L0010"), "L0010F +D",
                  "D0010E A", "D0010F +B"},
                 {refused(0, DeckFault::OrphanContinuation),
                  refused(2, DeckFault::OrphanContinuation),
                  refused(4, DeckFault::OrphanContinuation)}},
        // Listed at the equation's first line, as the compiler reports it,
        // though the lines after it are read first.
        RuleCase{"UnclosedParenthesis",
                 {"* head", "L0010E (LENGTH+ELBOWS*30*DIAM/12", "L0010F +1", "L0020X"},
                 {refused(1, DeckFault::UnclosedParenthesis),
                  applyProblem(3, {{Kind::Dropped, Field::None, "X", "", 6, 6}}),
                  refused(3, DeckFault::UnknownDataType)}},
        RuleCase{"UnopenedParenthesis",
                 {"L0010E A", "L0010F +B)", "D0010E (C))"},
                 {refused(1, DeckFault::UnopenedParenthesis),
                  refused(2, DeckFault::UnopenedParenthesis)}},
        RuleCase{"RefusalBetweenApplyAndNote",
                 {cardText(95, {{1, kDescriptorHead}, {40, "MIN=30"}, {49, "MAX=24"}})
                      .replace(1, 4, "00A0")},
                 {applyProblem(0, {{Kind::Value, Field::RefNo, "00A0", "0001", 2, 5}}),
                  refused(0, DeckFault::RefNoNotFourDigits), minAboveMax(0, 30, 24)}},
        RuleCase{"SecondDescriptor",
                 {descriptor("L0010"), descriptor("D0010"), descriptor("L0010")},
                 {secondDescriptor(2, "L0010", 0)}},
        RuleCase{"MinAboveMax",
                 {cardText(95, {{1, kDescriptorHead}, {40, "MIN=50"}, {49, "MAX=10"}}),
                  cardText(95, {{1, kDescriptorHead}, {40, "MIN=3"}}).replace(1, 4, "0020")},
                 {minAboveMax(0, 50, 10)}},
        RuleCase{"ApplyWouldChange",
                 {"* A", cardText(95, {{1, "L0010E"}, {8, "A"}, {80, "OVERRUN"}})},
                 {applyProblem(1, {{Kind::Dropped, Field::None, "OVERRUN", "", 80, 86}})}}),
    testsupport::RowName());

} // namespace
