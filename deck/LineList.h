#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

// The deck in memory: the only copy of the document between loads and saves.
// Lines are bytes without their line end; a line may be of any length.
//
// A deck can hold a million lines, and every edit must stay quick at any
// position, so the lines are kept in blocks of a few hundred: an insert or a
// delete moves the lines of one block and renumbers the blocks after it,
// never the whole deck.
class LineList
{
    using Block = std::vector<std::string>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string *;
        using reference = const std::string &;

        const_iterator() = default;
        reference operator*() const { return (*m_blocks)[m_block][m_line]; }
        pointer operator->() const { return &**this; }
        const_iterator &operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator &other) const
        {
            return m_block == other.m_block && m_line == other.m_line;
        }

    private:
        friend class LineList;
        const_iterator(const std::vector<Block> *blocks, std::size_t block)
            : m_blocks(blocks), m_block(block)
        {
        }
        const std::vector<Block> *m_blocks = nullptr;
        std::size_t m_block = 0;
        std::size_t m_line = 0;
    };

    std::size_t count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // `index` must be below count().
    const std::string &at(std::size_t index) const;

    void clear();
    void append(std::string line);
    // An index at or past the end appends.
    void insert(std::size_t index, std::string line);
    // No line at the index: nothing is removed.
    void remove(std::size_t index);
    // `index` must be below count().
    void replace(std::size_t index, std::string line);
    void assign(std::vector<std::string> lines);

    const_iterator begin() const { return const_iterator(&m_blocks, 0); }
    const_iterator end() const { return const_iterator(&m_blocks, m_blocks.size()); }

    // A copy of every line, in order.
    std::vector<std::string> lines() const;

    // The lines block by block, for passes over the deck that should not pay
    // a lookup for every line: block `b` (below blockCount()) holds lines
    // blockStart(b) onwards.
    std::size_t blockCount() const { return m_blocks.size(); }
    const std::vector<std::string> &block(std::size_t b) const { return m_blocks[b]; }
    std::size_t blockStart(std::size_t b) const { return m_starts[b]; }
    // The block holding line `index`, which must be below count().
    std::size_t blockOf(std::size_t index) const { return locate(index).block; }

    // The size blocks are cut to, and the bounds that keep them near it.
    static constexpr std::size_t kBlockLines = 512;
    static constexpr std::size_t kMaxBlockLines = 2 * kBlockLines;
    static constexpr std::size_t kMinBlockLines = kBlockLines / 4;

    // For tests: the block sizes, first to last.
    std::vector<std::size_t> blockSizes() const;

private:
    struct Place
    {
        std::size_t block;
        std::size_t line;
    };
    Place locate(std::size_t index) const;
    // Splits an overfull block, or merges a thin one into a neighbour.
    void rebalance(std::size_t block);
    void renumberFrom(std::size_t block);

    std::vector<Block> m_blocks;
    // The index of each block's first line.
    std::vector<std::size_t> m_starts;
    std::size_t m_count = 0;
};
