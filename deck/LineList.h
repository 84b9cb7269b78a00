#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// The deck in memory: the only copy of the document between loads and saves.
// Lines are bytes without their line end; a line may be of any length.
//
// A deck can hold a million lines, and every edit must stay quick at any
// position, so the lines are kept in blocks of a few hundred: an insert or a
// delete moves the bytes of one block and renumbers the blocks after it,
// never the whole deck.
//
// A block keeps its lines' bytes back to back in one buffer, with a 32-bit
// offset for where each line after the first begins, so a line costs its
// bytes and four more. A block of several lines is kept below a byte limit,
// which keeps those offsets in range and an edit's move of bytes short; a
// line longer than the limit sits in a block of its own, which needs no
// offset at all, so a line of any length is held.
//
// Lines are read as std::string_view into the blocks: a view is valid until
// the next change to the list.
class LineList
{
public:
    // The lines of one block, read in place.
    class Block
    {
    public:
        std::size_t count() const { return m_starts.size() + 1; }
        std::string_view line(std::size_t i) const
        {
            return std::string_view(m_bytes).substr(lineBegin(i), lineEnd(i) - lineBegin(i));
        }
        // Every line's bytes back to back, with nothing between them; line i
        // is bytes()[lineBegin(i), lineEnd(i)).
        std::string_view bytes() const { return m_bytes; }
        std::size_t lineBegin(std::size_t i) const { return i == 0 ? 0 : m_starts[i - 1]; }
        std::size_t lineEnd(std::size_t i) const
        {
            return i + 1 < count() ? m_starts[i] : m_bytes.size();
        }
        // The line holding byte `offset` of bytes(), looked for from line
        // `from` on; `offset` must be below bytes().size() and at or past
        // lineBegin(from).
        std::size_t lineHolding(std::size_t offset, std::size_t from = 0) const;

    private:
        friend class LineList;
        // Where line i would begin in its m_starts: the entry for line i, or
        // for the line after the first one when i is 0.
        static std::size_t startSlot(std::size_t i) { return i == 0 ? 0 : i - 1; }
        // These keep the bytes within an offset's reach only as long as the
        // caller does.
        void insertLine(std::size_t i, std::string_view line);
        void eraseLine(std::size_t i);
        void replaceLine(std::size_t i, std::string_view line);
        void appendLine(std::string_view line);
        // Gives back the buffers' spare room: all of it, or only once it
        // exceeds what they hold.
        void fit();
        void trimSlack();

        std::string m_bytes;
        // Where each line after the first begins; the last line ends where
        // the bytes do, so no block stores a line's end.
        std::vector<std::uint32_t> m_starts;
    };

    class const_iterator
    {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;

        const_iterator() = default;
        std::string_view operator*() const { return (*m_blocks)[m_block].line(m_line); }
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

    // The size blocks are cut to, and the bounds that keep them near it.
    static constexpr std::size_t kBlockLines = 512;
    static constexpr std::size_t kMaxBlockLines = 2 * kBlockLines;
    static constexpr std::size_t kMinBlockLines = kBlockLines / 4;
    // The most bytes a block of more than one line holds: an edit moves at
    // most this many. It must stay below 4 GiB, the reach of an offset.
    static constexpr std::size_t kMaxBlockBytes = std::size_t(256) * 1024;

    LineList() = default;
    // A smaller byte limit than kMaxBlockBytes, for tests of the cuts by
    // size; a limit past an offset's reach is brought within it.
    explicit LineList(std::size_t maxBlockBytes);

    std::size_t count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // `index` must be below count().
    std::string_view at(std::size_t index) const;

    // A line may be given as a view into this list itself.
    void clear();
    // Adds a line at the end, filling the last block up to kBlockLines: the
    // way a load builds the deck, with buffers cut to their size.
    void append(std::string_view line);
    // Adds bytes to the end of the last line, or makes them the first line
    // of an empty list: a load that reads a line in pieces.
    void extendLast(std::string_view bytes);
    // An index at or past the end appends.
    void insert(std::size_t index, std::string_view line);
    // No line at the index: nothing is removed.
    void remove(std::size_t index);
    // `index` must be below count().
    void replace(std::size_t index, std::string_view line);
    // Takes the lines in order, freeing each one as it is copied in.
    void assign(std::vector<std::string> lines);

    const_iterator begin() const { return const_iterator(&m_blocks, 0); }
    const_iterator end() const { return const_iterator(&m_blocks, m_blocks.size()); }

    // A copy of every line, in order.
    std::vector<std::string> lines() const;

    // The lines block by block, for passes over the deck that should not pay
    // a lookup for every line: block `b` (below blockCount()) holds lines
    // blockStart(b) onwards.
    std::size_t blockCount() const { return m_blocks.size(); }
    const Block &block(std::size_t b) const { return m_blocks[b]; }
    std::size_t blockStart(std::size_t b) const { return m_starts[b]; }
    // The block holding line `index`, which must be below count().
    std::size_t blockOf(std::size_t index) const { return locate(index).block; }

    std::size_t maxBlockBytes() const { return m_maxBlockBytes; }

    // For tests: the block sizes, first to last, and the room block `b`'s
    // buffers hold beyond what they hold, in bytes.
    std::vector<std::size_t> blockSizes() const;
    std::size_t spareBytes(std::size_t b) const;

private:
    struct Place
    {
        std::size_t block;
        std::size_t line;
    };
    Place locate(std::size_t index) const;
    // Whether `bytes` lies in one of the blocks' buffers.
    bool holds(std::string_view bytes) const;
    // Puts `line` at `place` (a line index of that block, or its count) or,
    // where the block would pass its byte limit, in a block of its own
    // between the two parts of that block.
    void insertAt(Place place, std::string_view line);
    // Replaces lines [first, last) of a block with a block of `line` alone
    // placed between the lines before and after them.
    void cutOut(std::size_t block, std::size_t first, std::size_t last, std::string_view line);
    // Splits an overfull block, or merges a thin one into a neighbour.
    void rebalance(std::size_t block);
    void split(std::size_t block);
    // A new block holding the lines of `block` from `first` (below its count) on.
    static Block linesFrom(const Block &block, std::size_t first);
    bool mergeInto(std::size_t into);
    void renumberFrom(std::size_t block);
    bool isThin(const Block &block) const;

    std::vector<Block> m_blocks;
    // The index of each block's first line.
    std::vector<std::size_t> m_starts;
    std::size_t m_count = 0;
    std::size_t m_maxBlockBytes = kMaxBlockBytes;
};
