#include "editor/LineFields.h"

#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Editing every line of a deck and applying it unchanged: the lines the
// writer and the reader disagree on change, the others stay as they were.
TEST(ReadAndWriteBack, ChangesOnlyWhatTheReaderNormalises)
{
    const std::vector<std::string> deck = {
        "* LINE SIZE EQUATIONS",
        "c old note",
        cardText(
            95, {{1, "L  10D"}, {8, "PIPE LENGTH"}, {33, "I-P"}, {40, "MIN=0012"}, {49, "MAX=24"}}),
        cardText(95, {{1, "L0010E"}, {8, "LEN = A + B"}, {80, "OVERRUN"}}),
        cardText(95,
                 {{1, "D0020D"}, {8, "DIAMETER"}, {33, "METRIC"}, {40, "MIN=1"}, {49, "MAX=99"}}),
        cardText(95, {{1, "D0020F"}, {8, "+ C * 2"}}),
        "L0030E X",
        cardText(95, {{1, "L0040D"}, {8, "NO UNITS"}}),
    };
    const std::vector<std::string> expected = {
        "* LINE SIZE EQUATIONS",
        "* old note", // column 1 becomes a star
        cardText(95,
                 {{1, "L0010D"}, {8, "PIPE LENGTH"}, {33, "I-P"}, {40, "MIN=12"}, {49, "MAX=24"}}),
        cardText(95, {{1, "L0010E"}, {8, "LEN = A + B"}}), // columns 80-86 are lost
        cardText(95,
                 {{1, "D0020D"}, {8, "DIAMETER"}, {33, "METRIC"}, {40, "MIN=1"}, {49, "MAX=99"}}),
        cardText(95, {{1, "D0020F"}, {8, "+ C * 2"}}),
        cardText(95, {{1, "L0030E"}, {8, "X"}}), // padded to 95
        cardText(95, {{1, "L0040D"}, {8, "NO UNITS"}, {33, "I-P"}}),
    };

    std::vector<std::string> written;
    for (const std::string &line : deck)
        written.push_back(composeLine(decomposeLine(line).fields));
    EXPECT_EQ(written, expected);
}

} // namespace
