#pragma once

#include <cstddef>
#include <vector>

// A count for each of a row of blocks (lines, problems), with the running
// total before any block and the block that holds the n-th item, each in
// steps of the logarithm of the number of blocks: a change to one block's
// count then costs the same for two thousand blocks as for two, where a
// table of each block's start would be counted again from that block on
// (a Fenwick tree).
class BlockCounts
{
public:
    BlockCounts() = default;

    // Every block's count at once, in a pass over them.
    void assign(const std::vector<std::size_t> &counts)
    {
        m_tree.assign(counts.size() + 1, 0);
        m_total = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            m_total += counts[i];
            const std::size_t at = i + 1;
            m_tree[at] += counts[i];
            const std::size_t parent = at + (at & (~at + 1));
            if (parent < m_tree.size())
                m_tree[parent] += m_tree[at];
        }
    }

    std::size_t size() const { return m_tree.empty() ? 0 : m_tree.size() - 1; }
    std::size_t total() const { return m_total; }

    // Block `block`'s count grew by `delta` (shrank, when it is negative).
    void add(std::size_t block, std::ptrdiff_t delta)
    {
        // Unsigned sums wrap, so a negative delta takes away exactly.
        const auto change = static_cast<std::size_t>(delta);
        m_total += change;
        for (std::size_t at = block + 1; at < m_tree.size(); at += at & (~at + 1))
            m_tree[at] += change;
    }

    // The items of the blocks before `block`.
    std::size_t before(std::size_t block) const
    {
        std::size_t sum = 0;
        for (std::size_t at = block; at > 0; at -= at & (~at + 1))
            sum += m_tree[at];
        return sum;
    }

    struct Place
    {
        std::size_t block;
        std::size_t offset; // the item's place in its block
    };

    // The block that holds item `item` (counted from 0): the last one whose
    // items before it are no more than `item`, so blocks of none are passed
    // over. Block size() when `item` is at or past the total.
    Place find(std::size_t item) const
    {
        std::size_t at = 0;
        std::size_t step = 1;
        while (step * 2 < m_tree.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (at + step < m_tree.size() && m_tree[at + step] <= item) {
                at += step;
                item -= m_tree[at];
            }
        }
        return {at, item};
    }

private:
    // 1-based: entry i holds the counts of the blocks (i - lowbit(i), i].
    std::vector<std::size_t> m_tree;
    std::size_t m_total = 0;
};
