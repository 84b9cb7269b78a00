#include "editor/BlockCounts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <vector>

namespace {

// What the counts answer, worked out the long way from a plain table.
void expectAnswersOf(const BlockCounts &counts, const std::vector<std::size_t> &plain)
{
    ASSERT_EQ(counts.size(), plain.size());
    const std::size_t total = std::accumulate(plain.begin(), plain.end(), std::size_t{0});
    EXPECT_EQ(counts.total(), total);
    std::size_t before = 0;
    for (std::size_t block = 0; block <= plain.size(); ++block) {
        EXPECT_EQ(counts.before(block), before) << "block " << block;
        if (block < plain.size())
            before += plain[block];
    }
    // Every item is found in the last block whose items before it are no
    // more than it; past the total, no block holds it.
    std::size_t block = 0;
    std::size_t start = 0;
    for (std::size_t item = 0; item <= total + 1; ++item) {
        while (block < plain.size() && start + plain[block] <= item)
            start += plain[block++];
        const BlockCounts::Place place = counts.find(item);
        EXPECT_EQ(place.block, block) << "item " << item;
        if (block < plain.size()) {
            EXPECT_EQ(place.offset, item - start) << "item " << item;
        }
    }
}

TEST(BlockCounts, AnswersAsAPlainTableDoes)
{
    // Blocks of none among the others, at the ends and in runs, in rows of
    // lengths on both sides of a power of two.
    const std::vector<std::vector<std::size_t>> tables = {
        {},
        {0},
        {5},
        {3, 0, 0, 4},
        {0, 0, 2, 0, 1, 0, 0},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {512, 512, 0, 700, 1, 1, 1, 300, 512},
        {2, 0, 9, 0, 0, 4, 1, 1, 0, 8, 3, 0, 0, 0, 6, 2, 1},
    };
    for (const std::vector<std::size_t> &table : tables) {
        SCOPED_TRACE(::testing::Message() << "blocks " << table.size());
        BlockCounts counts;
        counts.assign(table);
        expectAnswersOf(counts, table);
    }
}

TEST(BlockCounts, FollowsEachBlockGrowingAndShrinking)
{
    std::vector<std::size_t> plain = {4, 0, 7, 2, 0, 0, 9, 1, 3, 5, 0};
    BlockCounts counts;
    counts.assign(plain);
    // A walk that takes blocks down to none and back up.
    unsigned seed = 12345;
    for (int step = 0; step < 300; ++step) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t block = (seed >> 8) % plain.size();
        const bool grow = plain[block] == 0 || ((seed >> 20) & 1u) != 0;
        const std::ptrdiff_t delta =
            grow ? 1 + static_cast<std::ptrdiff_t>((seed >> 24) % 3)
                 : -static_cast<std::ptrdiff_t>(1 + (seed >> 24) % plain[block]);
        plain[block] += static_cast<std::size_t>(delta);
        counts.add(block, delta);
        expectAnswersOf(counts, plain);
        if (HasFailure())
            return;
    }
}

} // namespace
