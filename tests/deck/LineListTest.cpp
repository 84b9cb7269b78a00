#include "deck/LineList.h"
#include "deck/EquationFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines numbered(std::size_t count)
{
    Lines lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// Every block but a lone one stays between the bounds, and together they
// hold exactly the lines counted.
void expectBalanced(const LineList &list)
{
    const std::vector<std::size_t> sizes = list.blockSizes();
    std::size_t total = 0;
    for (const std::size_t size : sizes) {
        EXPECT_LE(size, LineList::kMaxBlockLines);
        if (sizes.size() > 1) {
            EXPECT_GE(size, LineList::kMinBlockLines);
        }
        total += size;
    }
    EXPECT_EQ(total, list.count());
}

TEST(LineList, InsertsBeforeTheIndexAndAppendsAtTheEnd)
{
    LineList list;
    list.assign({"a", "c"});
    list.insert(1, "b");
    list.insert(0, "start");
    list.insert(list.count(), "end");
    list.insert(list.count() + 5, "past the end");
    EXPECT_EQ(list.lines(), (Lines{"start", "a", "b", "c", "end", "past the end"}));
}

TEST(LineList, RemovesTheLineAtTheIndexAndNothingPastTheEnd)
{
    LineList list;
    list.assign({"a", "b", "c"});
    list.remove(1);
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
    list.remove(2);
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
    list.remove(0);
    list.remove(0);
    EXPECT_TRUE(list.isEmpty());
    list.remove(0);
    EXPECT_TRUE(list.isEmpty());
    list.append("again");
    EXPECT_EQ(list.lines(), (Lines{"again"}));
}

TEST(LineList, FindsEveryLineAcrossBlockBoundaries)
{
    const Lines lines = numbered(3 * LineList::kBlockLines + 7);
    LineList list;
    list.assign(lines);
    ASSERT_GT(list.blockSizes().size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(list.at(i), lines[i]) << "line " << i;
    EXPECT_EQ(Lines(list.begin(), list.end()), lines);
    expectBalanced(list);
}

// Edits at random places, including the ends and block edges, checked after
// each one against a plain vector: splits and merges must keep every line in
// its place.
TEST(LineList, StaysInStepWithAPlainVectorThroughSplitsAndMerges)
{
    Lines expected = numbered(2 * LineList::kMaxBlockLines);
    LineList list;
    list.assign(expected);
    std::uint64_t state = 42;
    auto random = [&state](std::size_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((state >> 33) % bound);
    };
    std::size_t mostBlocks = 0;
    for (int step = 0; step < 20000; ++step) {
        // Grow first, then shrink to a few lines, so blocks split and merge.
        const bool growing = step < 8000;
        mostBlocks = std::max(mostBlocks, list.blockSizes().size());
        const std::size_t choice = random(10);
        const std::size_t size = expected.size();
        std::size_t at = random(size + 1);
        if (choice == 0)
            at = 0;
        else if (choice == 1)
            at = size;
        if ((growing ? choice < 7 : choice < 1) || size == 0) {
            const std::string line = "new " + std::to_string(step);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(std::min(at, size)),
                            line);
            list.insert(at, line);
        } else if (at < size && choice == 9) {
            expected[at] = "replaced " + std::to_string(step);
            list.replace(at, expected[at]);
        } else {
            at = std::min(at, size - 1);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            list.remove(at);
        }
        ASSERT_EQ(list.count(), expected.size()) << "step " << step;
        if (step % 97 == 0 || expected.size() < 8) {
            ASSERT_EQ(list.lines(), expected) << "step " << step;
            expectBalanced(list);
        }
    }
    EXPECT_EQ(list.lines(), expected);
    expectBalanced(list);
    EXPECT_GT(mostBlocks, 8u);
    EXPECT_LE(list.blockSizes().size(), 1u);
}

TEST(LineList, SavesAsItsLinesWould)
{
    const Lines lines = numbered(LineList::kMaxBlockLines + 3);
    LineList list;
    list.assign(lines);
    for (const LineEnd end : {LineEnd::Lf, LineEnd::CrLf})
        EXPECT_EQ(serializeDeck(list, end), serializeDeck(lines, end));
    EXPECT_EQ(serializeDeck(LineList(), LineEnd::Lf), "");
}

} // namespace
