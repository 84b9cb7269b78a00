/*
 * Checks how the bytes of a text file become printed pages, in numbers and strings alone, with no
 * printer. Two tables cover the font size and the cutting of the bytes into pieces; the layout
 * tests then give whole files to layoutPages and compare the pages it returns. numberedLines
 * builds the input, and both expectedRun and placed give (y, text) pairs, so one comparison covers
 * the order, height and text of a page's lines.
 */
#include "tools/PrintLayout.h"

#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In each row the second number of expected is 1.6 times the first with the fraction dropped: 53
// gives 84.8, kept as 84.
struct FontCellsCase
{
    const char *name;
    int pageWidth;
    bool hasSettings;
    // The value 0 counts as portrait: with a width of 4961 it gives the same {53, 84} as the
    // A4Portrait row.
    int orientation;
    FontCells expected;
};

class FontCellsTest : public testing::TestWithParam<FontCellsCase>
{
};

TEST_P(FontCellsTest, SizesTheFontFromThePageWidth)
{
    const FontCellsCase &c = GetParam();
    EXPECT_EQ(fontCells(c.pageWidth, c.hasSettings, c.orientation), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FontCellsTest,
    testing::Values(FontCellsCase{"LetterPortrait", 5100, true, kOrientationPortrait, {55, 88}},
                    FontCellsCase{"A4Portrait", 4961, true, kOrientationPortrait, {53, 84}},
                    FontCellsCase{"A4Landscape", 7016, true, kOrientationLandscape, {50, 80}},
                    FontCellsCase{"UnknownOrientationAsPortrait", 4961, true, 0, {53, 84}},
                    // 1.6 x 36 = 57.6, truncated
                    FontCellsCase{"NoSettings", 5100, false, kOrientationLandscape, {36, 57}}),
    testsupport::RowName());

// A piece takes at most 133 bytes, and the line feed counts although it is left out of the result.
// A line of 132 characters and its line feed just fit; after 133 characters the line feed is left
// over and becomes an empty piece.
struct PiecesCase
{
    const char *name;
    // A std::string, because one case holds a zero byte, which would end a C string; that row
    // passes its length, 4, for the same reason.
    std::string bytes;
    std::vector<std::string> expected;
};

class PrintPiecesTest : public testing::TestWithParam<PiecesCase>
{
};

TEST_P(PrintPiecesTest, CutsTheFileAsThePrinterReadsIt)
{
    EXPECT_EQ(printPieces(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrintPiecesTest,
    testing::Values(
        PiecesCase{"Empty", "", {}},
        PiecesCase{"LastLineWithoutLineEnd", "one\ntwo", {"one", "two"}},
        PiecesCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        PiecesCase{"LoneCrKept", "a\rb\n", {"a\rb"}},
        PiecesCase{"EmptyLines", "\n\nx\n", {"", "", "x"}},
        PiecesCase{
            "EveryByteKept", std::string("\x00\xe9\xff\n", 4), {std::string("\x00\xe9\xff", 3)}},
        PiecesCase{"Line132IsOnePiece", std::string(132, 'a') + "\n", {std::string(132, 'a')}},
        PiecesCase{"Line133LeavesItsLineEndAlone",
                   std::string(133, 'a') + "\n",
                   {std::string(133, 'a'), ""}},
        PiecesCase{"Line200",
                   std::string(133, 'a') + std::string(67, 'b') + "\n",
                   {std::string(133, 'a'), std::string(67, 'b')}},
        PiecesCase{"Line200CrLf",
                   std::string(133, 'a') + std::string(67, 'b') + "\r\n",
                   {std::string(133, 'a'), std::string(67, 'b')}}),
    testsupport::RowName());

// With these steps a line starts 4 * 55 = 220 from the left and lies 90 below the line before it.
constexpr int kW = 55;
constexpr int kS = 90;

std::string numberedLines(int count)
{
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    return bytes;
}

// The lines of one page as (y, text), for whole-page comparisons.
std::vector<std::pair<int, std::string>> placed(const PrintPage &page)
{
    std::vector<std::pair<int, std::string>> result;
    for (const PrintedLine &line : page.lines)
        result.emplace_back(line.y, line.text);
    return result;
}

std::vector<std::pair<int, std::string>> expectedRun(int firstNumber, int count, int firstY)
{
    std::vector<std::pair<int, std::string>> result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(firstY + i * kS, "line " + std::to_string(firstNumber + i));
    return result;
}

TEST(LayoutPagesTest, LeftEdgeIsFourCells)
{
    const std::vector<PrintPage> pages = layoutPages("x\n", 1, 53, kS);
    ASSERT_FALSE(pages.front().lines.empty());
    EXPECT_EQ(pages.front().lines.front().x, 212);
}

TEST(LayoutPagesTest, SixtyTwoLinesPutTheLastOnPageTwoFourStepsDown)
{
    const std::string bytes = numberedLines(62);
    const std::vector<PrintPage> pages = layoutPages(bytes, 1, kW, kS);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(placed(pages[0]), expectedRun(1, 61, 0));
    EXPECT_EQ(placed(pages[1]), expectedRun(62, 1, 4 * kS));
    EXPECT_TRUE(pages[2].lines.empty());
    for (const PrintPage &page : pages)
        for (const PrintedLine &line : page.lines)
            EXPECT_EQ(line.x, 4 * kW);
}

TEST(LayoutPagesTest, EachCopyStartsOnANewPageFourStepsDown)
{
    const std::string bytes = numberedLines(10);
    const std::vector<PrintPage> pages = layoutPages(bytes, 2, kW, kS);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(placed(pages[0]), expectedRun(1, 10, 0));
    EXPECT_EQ(placed(pages[1]), expectedRun(1, 10, 4 * kS));
    EXPECT_TRUE(pages[2].lines.empty());
}

TEST(LayoutPagesTest, FullPageLeavesAPageWithoutLinesBeforeTheNextCopy)
{
    const std::string bytes = numberedLines(61);
    const std::vector<PrintPage> pages = layoutPages(bytes, 2, kW, kS);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(placed(pages[0]), expectedRun(1, 61, 0));
    EXPECT_TRUE(pages[1].lines.empty());
    EXPECT_EQ(placed(pages[2]), expectedRun(1, 61, 4 * kS));
    EXPECT_TRUE(pages[3].lines.empty());
    EXPECT_TRUE(pages[4].lines.empty());
}

// 60 short lines and the two parts of the long one make 62 pieces, so the page break falls inside
// the long line.
TEST(LayoutPagesTest, LongLineCountsTwiceTowardThePage)
{
    const std::string longLine = std::string(133, 'a') + std::string(67, 'b') + "\n";
    const std::string bytes = numberedLines(60) + longLine;
    const std::vector<PrintPage> pages = layoutPages(bytes, 1, kW, kS);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pages[0].lines.size(), 61u);
    EXPECT_EQ(pages[0].lines.back().text, std::string(133, 'a'));
    EXPECT_EQ(placed(pages[1]),
              (std::vector<std::pair<int, std::string>>{{4 * kS, std::string(67, 'b')}}));
}

TEST(LayoutPagesTest, EmptyFileDrawsNothing)
{
    for (const PrintPage &page : layoutPages("", 2, kW, kS))
        EXPECT_TRUE(page.lines.empty());
}

TEST(LayoutPagesTest, LastLineWithoutLineEndPrintsWhole)
{
    const std::vector<PrintPage> pages = layoutPages("first\nlast line", 1, kW, kS);
    EXPECT_EQ(placed(pages[0]),
              (std::vector<std::pair<int, std::string>>{{0, "first"}, {kS, "last line"}}));
}

} // namespace
