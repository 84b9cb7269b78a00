/*
 * Checks how form values become a card line, comparing each composed line byte for byte with the
 * expected columns. Rows of form values and lines are fed one at a time to a single parameterised
 * test. A comment comes out as its equation text alone, cut at 95 bytes and never padded, while
 * other lines are filled with blanks to exactly 95 columns. The data type then decides which of
 * the remaining fields are written and which are ignored.
 */
#include "editor/LineFields.h"

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

using namespace std::string_literals;

// Short names keep the rows below readable, since each row lists the form values by position: card
// type, reference number, data type, description, units, minimum, maximum, equation.
constexpr int Comment = LineFields::Comment;
constexpr int L = LineFields::Length;
constexpr int D = LineFields::Diameter;
constexpr int Desc = LineFields::Descriptor;
constexpr int Eqn = LineFields::Equation;
constexpr int Cont = LineFields::Continuation;
constexpr int None = LineFields::NoDataType;
constexpr int IP = LineFields::ImperialUnits;
constexpr int Metric = LineFields::MetricUnits;
constexpr int NoUnits = LineFields::NoUnits;

struct ComposeCase
{
    const char *name;
    LineFields fields;
    std::string line;
};

class ComposeLine : public testing::TestWithParam<ComposeCase>
{
};

TEST_P(ComposeLine, WritesTheColumns)
{
    EXPECT_EQ(composeLine(GetParam().fields), GetParam().line);
}

// Sets only the equation text, so the comment rows also rely on a default LineFields being a
// comment.
LineFields commentFields(std::string equation)
{
    LineFields fields;
    fields.equation = std::move(equation);
    return fields;
}

// Varies the minimum alone, so a difference in the line can only come from the limit columns. The
// text must read as a number other than zero to be written: "0", "" and "abc" leave the columns
// blank. What is written is the typed text and not the number, so "0012" keeps its zeros and
// "12abc" gives "MIN=12ab".
LineFields descriptorWithMin(std::string min)
{
    return {L, "0010", Desc, "ABC", IP, std::move(min), "", ""};
}

// Columns count from 1: the card type is in 1, the reference number in 2-5 and the data type in 6.
// The minimum takes eight columns, 40-47, so after "MIN=" there is room for four characters and
// "12345" ends as "MIN=1234".
std::string descriptorLine(std::string_view minField)
{
    return cardText(95, {{1, "L0010D"}, {8, "ABC"}, {33, "I-P"}, {40, minField}});
}

// No character occurs twice, so a wrong cut or shift shows in the result. As a description its
// first 31 characters go to columns 8-38, then the units field overwrites 33-38. That leaves 25
// characters in columns 8-32, even when the units are blank.
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
// The closing bar marks the last character, which trailing blanks would hide. With 72 characters
// from column 8 it lands in column 79.
const std::string kEquation72 = padded("LEN = A * B + C", 71) + "|";
// 60 letters and digits, 29 plus signs and the bar make 90 characters. The writer takes 79 of
// them, filling columns 8-86, so the bar must be gone from the line.
const std::string kEquation90 = kAlphabet.substr(0, 60) + std::string(29, '+') + "|";

// The head keeps its columns whatever is typed: "12" leaves columns 4-5 blank, and "12345" loses
// its last digit instead of running into the data type. A card type of -1 blanks column 1 but
// still gives an item line, not a comment. Without a data type, everything from column 6 on stays
// blank, even with the other fields filled. The byte rows use the s suffix because a plain literal
// would end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Forms, ComposeLine,
    testing::Values(
        // Comments are the equation text alone.
        ComposeCase{"CommentUnpadded", commentFields("* hello"), "* hello"},
        ComposeCase{"CommentGetsNoStar", commentFields("L0010D was an item"), "L0010D was an item"},
        ComposeCase{"CommentCutAt95", commentFields("* " + std::string(120, 'x')),
                    "* " + std::string(93, 'x')},
        ComposeCase{"CommentIgnoresItemFields",
                    {Comment, "0010", Desc, "DESC", IP, "5", "6", "* c"},
                    "* c"},
        ComposeCase{"CommentBytesKept", commentFields("*\0\x80\xFF"s), "*\0\x80\xFF"s},

        // Descriptors.
        ComposeCase{"Descriptor", descriptorWithMin("5"), descriptorLine("MIN=5")},
        ComposeCase{
            "DescriptorMetricWithMax",
            {D, "0020", Desc, "PIPE", Metric, "1", "24", ""},
            cardText(95,
                     {{1, "D0020D"}, {8, "PIPE"}, {33, "METRIC"}, {40, "MIN=1"}, {49, "MAX=24"}})},
        ComposeCase{"MinZero", descriptorWithMin("0"), descriptorLine("")},
        ComposeCase{"MinEmpty", descriptorWithMin(""), descriptorLine("")},
        ComposeCase{"MinNotANumber", descriptorWithMin("abc"), descriptorLine("")},
        ComposeCase{"MinCutAfterLetters", descriptorWithMin("12abc"), descriptorLine("MIN=12ab")},
        ComposeCase{"MinFiveDigits", descriptorWithMin("12345"), descriptorLine("MIN=1234")},
        ComposeCase{"MinLeadingZerosKept", descriptorWithMin("0012"), descriptorLine("MIN=0012")},
        ComposeCase{"MinNegative", descriptorWithMin("-2"), descriptorLine("MIN=-2")},
        ComposeCase{"MinVeryLong", descriptorWithMin(std::string(500, '9')),
                    descriptorLine("MIN=9999")},
        ComposeCase{"MaxCut",
                    {L, "0010", Desc, "", NoUnits, "", "123456", ""},
                    cardText(95, {{1, "L0010D"}, {49, "MAX=1234"}})},
        ComposeCase{"EmptyDescriptor",
                    {L, "", Desc, "", NoUnits, "", "", ""},
                    cardText(95, {{1, "L"}, {6, "D"}})},
        // Only 31 description characters are taken; the units are written over the last six.
        ComposeCase{"LongDescriptionUnderUnits",
                    {L, "0010", Desc, kAlphabet, IP, "", "", ""},
                    cardText(95, {{1, "L0010D"}, {8, kAlphabet.substr(0, 25)}, {33, "I-P"}})},
        ComposeCase{"LongDescriptionUnderNoUnits",
                    {L, "0010", Desc, kAlphabet, NoUnits, "", "", ""},
                    cardText(95, {{1, "L0010D"}, {8, kAlphabet.substr(0, 25)}})},

        // The head.
        ComposeCase{"ShortRefNo",
                    {L, "12", Eqn, "", NoUnits, "", "", "X = 1"},
                    cardText(95, {{1, "L12"}, {6, "E"}, {8, "X = 1"}})},
        ComposeCase{"FiveDigitRefNo",
                    {L, "12345", Eqn, "", NoUnits, "", "", "X = 1"},
                    cardText(95, {{1, "L1234"}, {6, "E"}, {8, "X = 1"}})},
        ComposeCase{"NoCardTypeSelected",
                    {-1, "0010", Eqn, "", NoUnits, "", "", "X = 1"},
                    cardText(95, {{2, "0010"}, {6, "E"}, {8, "X = 1"}})},
        ComposeCase{"NoDataType",
                    {D, "0010", None, "IGNORED", IP, "5", "6", "ignored"},
                    "D0010" + std::string(90, ' ')},
        ComposeCase{
            "EmptyItem", {L, "", None, "", NoUnits, "", "", ""}, "L" + std::string(94, ' ')},

        // Equation and continuation lines.
        ComposeCase{"Equation72",
                    {L, "0010", Eqn, "", NoUnits, "", "", kEquation72},
                    cardText(95, {{1, "L0010E"}, {8, kEquation72}})},
        ComposeCase{"ContinuationCutAt79",
                    {D, "0020", Cont, "", NoUnits, "", "", kEquation90},
                    cardText(95, {{1, "D0020F"}, {8, kEquation90.substr(0, 79)}})},
        ComposeCase{"EquationIgnoresDescriptorFields",
                    {L, "0010", Eqn, "DESC", Metric, "5", "6", "X"},
                    cardText(95, {{1, "L0010E"}, {8, "X"}})},
        ComposeCase{"EquationBytesKept",
                    {L, "0010", Eqn, "", NoUnits, "", "", "\0\x80\xFF"s},
                    cardText(95, {{1, "L0010E"}, {8, "\0\x80\xFF"s}})}),
    testsupport::RowName());

} // namespace
