/*
 * Checks how card::field cuts fixed columns out of a deck line and how card::readInteger turns
 * text into an int. Short or malformed input has a defined result in both: a field past the end of
 * the line is empty, and text with no leading number reads as 0.
 */
#include "deck/CardLine.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

TEST(CardField, TakesTheColumnsTheLineHolds)
{
    // Eighteen characters long: columns 1 to 6 hold the first three fields, and the description
    // starts in column 8.
    const std::string line = "L0010D DESCRIPTION";
    EXPECT_EQ(card::field(line, card::kCardType), "L");
    EXPECT_EQ(card::field(line, card::kRefNo), "0010");
    EXPECT_EQ(card::field(line, card::kDataType), "D");
    // Cut by the end of the line, and wholly past it.
    EXPECT_EQ(card::field(line, card::kDescription), "DESCRIPTION");
    EXPECT_EQ(card::field(line, card::kUnits), "");
    EXPECT_EQ(card::field("", card::kCardType), "");
}

struct IntegerCase
{
    const char *name;
    // A std::string rather than a C string, because the NulStops row holds three bytes with a NUL
    // in the middle.
    std::string text;
    int value;
};

class ReadInteger : public testing::TestWithParam<IntegerCase>
{
};

TEST_P(ReadInteger, ReadsAsTheCLibraryDoesWithoutOverflow)
{
    EXPECT_EQ(card::readInteger(GetParam().text), GetParam().value);
}

// The split literals keep the escapes short: joined, \0 and 2 would form the single octal escape
// \02, and \xA0 would take in the 5 as another hex digit. ClampedHigh and ClampedLow lie beyond
// int and give its nearest limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadInteger,
    testing::Values(IntegerCase{"Digits", "0010", 10}, IntegerCase{"Empty", "", 0},
                    IntegerCase{"Blanks", "    ", 0}, IntegerCase{"TrailingBlanks", "42  ", 42},
                    IntegerCase{"LeadingWhiteSpace", " \t\n\v\f\r7", 7},
                    IntegerCase{"Minus", "-5", -5}, IntegerCase{"Plus", "+5", 5},
                    IntegerCase{"SignAlone", "-", 0}, IntegerCase{"BlankAfterSign", "- 5", 0},
                    IntegerCase{"StopsAtLetter", "12abc", 12}, IntegerCase{"Letters", "abc", 0},
                    IntegerCase{"NulStops",
                                std::string("1\0"
                                            "2",
                                            3),
                                1},
                    IntegerCase{"HighByte",
                                "\xA0"
                                "5",
                                0},
                    IntegerCase{"Largest", "2147483647", INT_MAX},
                    IntegerCase{"Smallest", "-2147483648", INT_MIN},
                    IntegerCase{"ClampedHigh", "99999999999999999999999", INT_MAX},
                    IntegerCase{"ClampedLow", "-99999999999999999999999", INT_MIN}),
    testsupport::RowName());

} // namespace
