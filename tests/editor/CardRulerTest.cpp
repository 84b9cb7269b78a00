/*
 * Checks the two-row column ruler, and the card column, last column and room left that are worked
 * out for a position in a field.
 */
#include "editor/CardRuler.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnRuler, MarksTheTensOverTheUnits)
{
    EXPECT_EQ(columnRuler(12), "         1  \n"
                               "123456789012");
    EXPECT_EQ(columnRuler(0), "\n");
    const std::string wide = columnRuler(101);
    const std::string tens = wide.substr(0, wide.find('\n'));
    ASSERT_EQ(tens.size(), 101u);
    // Index 88 is column 89, so the 9 stands at column 90 and the two digits of 10 end at column
    // 100.
    EXPECT_EQ(tens.substr(88, 13), " 9        10 ");
    EXPECT_EQ(wide.substr(wide.find('\n') + 1 + 95), "678901");
}

TEST(FieldPlace, CountsTheCardColumnAndTheRoomLeft)
{
    const FieldPlace start = fieldPlace(card::kEquation, 0, 0, card::kEquation.width);
    EXPECT_EQ(start.column, 8u);
    EXPECT_EQ(start.first, 8u);
    EXPECT_EQ(start.last, 79u);
    EXPECT_EQ(start.left, 72u);

    const FieldPlace inside = fieldPlace(card::kEquation, 15, 23, card::kEquation.width);
    EXPECT_EQ(inside.column, 23u);
    EXPECT_EQ(inside.left, 49u);

    // The field ends at column 31, yet the column still counts on to 8 + 30 = 38, while the room
    // left stops at 0.
    const FieldPlace over = fieldPlace(card::kDescription, 30, 30, card::kDescription.width);
    EXPECT_EQ(over.column, 38u);
    EXPECT_EQ(over.last, 31u);
    EXPECT_EQ(over.left, 0u);
}

} // namespace
