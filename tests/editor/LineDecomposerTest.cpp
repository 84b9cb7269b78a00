/*
 * Checks how a card line is read into form values and into the state of the form's controls. Small
 * builders make the expected result for each kind of line, and a single parameterised test
 * compares it whole, so a wrong flag fails as surely as a wrong text. Column 1 separates comments
 * from item lines, and column 6 then picks descriptor, equation, continuation or no data type.
 * Fields that the kind of line does not use must still come back with fixed contents.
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

// What the reader puts in the long text field a line does not use: the equation of descriptor and
// untyped lines, the description of equation lines. It is blanks and not an empty string, so the
// comparison would fail on "".
const std::string kBlanks128(128, ' ');

// Only the equation text is set. The card type, the enabled flags and the mirror are expected to
// keep the defaults of Decomposition.
Decomposition comment(std::string text)
{
    Decomposition decomposition;
    decomposition.fields.equation = std::move(text);
    return decomposition;
}

// The reader is expected to give zero-filled reference numbers and limits without leading zeros,
// so rows pass "0012" as a minimum of "12". An empty limit means that its tag was not found, which
// differs from "0", a tag without a number after it.
Decomposition descriptor(int cardType, std::string refNo, std::string description, int units,
                         std::string min, std::string max)
{
    return {.fields = {cardType, std::move(refNo), LineFields::Descriptor, std::move(description),
                       units, std::move(min), std::move(max), kBlanks128},
            .itemFieldsEnabled = true,
            .descriptionEnabled = true,
            .dataTypeMirror = 0};
}

// The description is disabled here, and the mirror repeats the data type, for both equation and
// continuation lines. No units are selected, unlike a descriptor with blank unit columns, which
// reads as imperial.
Decomposition equationLine(int cardType, std::string refNo, int dataType, std::string equation)
{
    return {.fields = {cardType, std::move(refNo), dataType, kBlanks128, LineFields::NoUnits, "",
                       "", std::move(equation)},
            .itemFieldsEnabled = true,
            .descriptionEnabled = false,
            .dataTypeMirror = dataType};
}

// The description stays enabled although there is no data type, and the mirror has a value of its
// own for this case. Units and limits are not read, so a line with "METRIC" and "MIN=5" still
// gives none.
Decomposition untyped(int cardType, std::string refNo, std::string description)
{
    return {.fields = {cardType, std::move(refNo), LineFields::NoDataType, std::move(description),
                       LineFields::NoUnits, "", "", kBlanks128},
            .itemFieldsEnabled = true,
            .descriptionEnabled = true,
            .dataTypeMirror = kMirrorNoDataType};
}

constexpr int L = LineFields::Length;
constexpr int D = LineFields::Diameter;
constexpr int IP = LineFields::ImperialUnits;
constexpr int Metric = LineFields::MetricUnits;

// One line and everything the reader must make of it. The name only labels the row in the test
// output.
struct DecomposeCase
{
    const char *name;
    std::string line;
    Decomposition expected;
};

class DecomposeLine : public testing::TestWithParam<DecomposeCase>
{
};

TEST_P(DecomposeLine, FillsTheForm)
{
    // Compares the whole result, controls included, so the builders must state every member that
    // differs from its default.
    EXPECT_EQ(decomposeLine(GetParam().line), GetParam().expected);
}

// 300 characters, which is more than the 255 the reader takes, so the row using it expects the
// last 45 to be dropped.
const std::string kLongComment = "* " + std::string(298, 'x');

// Reference numbers are padded to four digits with the sign extra: "42" gives "0042", "-5" gives
// "-0005", and blank or zero gives "0001". Only the full word "METRIC" at column 33 selects
// metric. Limits are searched from column 40 on in either order, and the first tag wins: "MIN=7"
// at column 36 is missed, "MAX=8" at 45 is found. With "MAX=779" at column 250, the digits stand
// in 254-256, and reading stops at 255, so the maximum is "77". An equation takes columns 8-79, at
// most 72 characters, and a short line is not padded.
INSTANTIATE_TEST_SUITE_P(
    Lines, DecomposeLine,
    testing::Values(
        // Comments: column 1 becomes a star, the rest is shown as it is.
        DecomposeCase{"EmptyLineIsAStar", "", comment("*")},
        DecomposeCase{"StarComment", "* PIPE SIZES  ", comment("* PIPE SIZES  ")},
        DecomposeCase{"LowerCaseL", "l0010D DESC", comment("*0010D DESC")},
        DecomposeCase{"LowerCaseD", "d0010E X = 1", comment("*0010E X = 1")},
        DecomposeCase{"BlankColumn1", " L0010D", comment("*L0010D")},
        DecomposeCase{"CommentBytesKept", "c \x80\xFF\0 end"s, comment("* \x80\xFF\0 end"s)},
        DecomposeCase{"CommentCutAt255", kLongComment, comment(kLongComment.substr(0, 255))},

        // Reference numbers.
        DecomposeCase{"RefNo0010", "L0010D", descriptor(L, "0010", "", IP, "", "")},
        DecomposeCase{"BlankRefNo", "L    D", descriptor(L, "0001", "", IP, "", "")},
        DecomposeCase{"ZeroRefNo", "L0000D", descriptor(L, "0001", "", IP, "", "")},
        DecomposeCase{"RefNo42Blanks", "L42  D", descriptor(L, "0042", "", IP, "", "")},
        DecomposeCase{"NegativeRefNo", "D-5  D", descriptor(D, "-0005", "", IP, "", "")},

        // Descriptors.
        DecomposeCase{
            "Descriptor",
            cardText(
                95,
                {{1, "L0010D"}, {8, "PIPE LENGTH"}, {33, "I-P"}, {40, "MIN=1"}, {49, "MAX=24"}}),
            descriptor(L, "0010", padded("PIPE LENGTH", 24), IP, "1", "24")},
        DecomposeCase{"Metric", cardText(95, {{1, "D0020D"}, {8, "BORE"}, {33, "METRIC"}}),
                      descriptor(D, "0020", padded("BORE", 24), Metric, "", "")},
        DecomposeCase{"MetriBlankIsImperial",
                      cardText(95, {{1, "D0020D"}, {8, "BORE"}, {33, "METRI"}}),
                      descriptor(D, "0020", padded("BORE", 24), IP, "", "")},
        DecomposeCase{"OtherUnitsAreImperial",
                      cardText(95, {{1, "D0020D"}, {8, "BORE"}, {33, "FEET"}}),
                      descriptor(D, "0020", padded("BORE", 24), IP, "", "")},
        DecomposeCase{"MetricCutByLineEnd", "D0020D BORE" + std::string(21, ' ') + "METRI",
                      descriptor(D, "0020", padded("BORE", 24), IP, "", "")},
        DecomposeCase{"MinWithLeadingZeros", cardText(95, {{1, "L0010D"}, {40, "MIN=0012"}}),
                      descriptor(L, "0010", padded("", 24), IP, "12", "")},
        DecomposeCase{"SwappedLimits",
                      cardText(95, {{1, "L0010D"}, {40, "MAX=30"}, {49, "MIN=0002"}}),
                      descriptor(L, "0010", padded("", 24), IP, "2", "30")},
        DecomposeCase{"OnlyMax", cardText(95, {{1, "L0010D"}, {49, "MAX=7"}}),
                      descriptor(L, "0010", padded("", 24), IP, "", "7")},
        DecomposeCase{"LimitsBeforeColumn40Unseen",
                      cardText(95, {{1, "L0010D"}, {8, "MIN=9"}, {36, "MIN=7"}, {45, "MAX=8"}}),
                      descriptor(L, "0010", padded("MIN=9", 24), IP, "", "8")},
        DecomposeCase{"FirstMinWins", cardText(95, {{1, "L0010D"}, {40, "MIN=3"}, {60, "MIN=4"}}),
                      descriptor(L, "0010", padded("", 24), IP, "3", "")},
        DecomposeCase{"LimitWithoutDigitsIsZero", cardText(95, {{1, "L0010D"}, {40, "MIN=abc"}}),
                      descriptor(L, "0010", padded("", 24), IP, "0", "")},
        DecomposeCase{"NegativeLimit", cardText(95, {{1, "L0010D"}, {40, "MIN=-3"}}),
                      descriptor(L, "0010", padded("", 24), IP, "-3", "")},
        DecomposeCase{"ReadsOnlyTheFirst255",
                      cardText(300, {{1, "L0010D"}, {250, "MAX=779"}, {260, "MIN=5"}}),
                      descriptor(L, "0010", padded("", 24), IP, "", "77")},
        DecomposeCase{"HighBytesInDescription", cardText(95, {{1, "L0010D"}, {8, "\xE9T\xFF\x80"}}),
                      descriptor(L, "0010", padded("\xE9T\xFF\x80", 24), IP, "", "")},

        // Equation and continuation lines: columns 8-79 only.
        DecomposeCase{"Equation95",
                      cardText(95, {{1, "L0010E"}, {8, "A = B + C"}, {80, "OVERRUN"}}),
                      equationLine(L, "0010", LineFields::Equation, padded("A = B + C", 72))},
        DecomposeCase{"ShortContinuation", "D0020F + D",
                      equationLine(D, "0020", LineFields::Continuation, "+ D")},
        DecomposeCase{"EquationWithoutText", "L0010E",
                      equationLine(L, "0010", LineFields::Equation, "")},

        // Lines without a data type read columns 8-31 as a description.
        DecomposeCase{"ShortItemLine", "L0010", untyped(L, "0010", "")},
        DecomposeCase{"BlankDataType",
                      cardText(95, {{1, "D0020"}, {8, "SOME TEXT"}, {33, "METRIC"}, {40, "MIN=5"}}),
                      untyped(D, "0020", padded("SOME TEXT", 24))},
        DecomposeCase{"LowerCaseDataType", "L0010e X = 1", untyped(L, "0010", "X = 1")}),
    testsupport::RowName());

} // namespace
