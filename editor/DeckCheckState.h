#pragma once

#include "deck/LineList.h"
#include "editor/BlockCounts.h"
#include "editor/DeckCheck.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The deck check kept up to date as the deck changes: each line's problems
// are kept with it, and a change to one line checks that line again and only
// those around it whose verdict can follow from it (the equation it belongs
// to, up to the next line the compiler reads afresh, and the descriptors of
// its item). Its rows are always checkDeck's on the deck as it now is.
//
// The problems are kept in blocks of lines, so an insert or a remove moves a
// block's entries and renumbers the blocks, never every line; a problem's
// line number is its place, worked out when the row is read.
class DeckCheckState
{
public:
    // Rows of the problems found in a stretch of lines, while the whole deck
    // is checked; false stops the check (the state is then incomplete).
    using Progress = std::function<bool(std::vector<DeckProblem> found)>;

    // The lines whose rows a change touched, counted after it: the rows of
    // lines [first, last) were `oldRows` and are now `newRows`; every other
    // row is as it was but for the line numbers it names, which follow the
    // lines (its own, and the first descriptor a second one names).
    struct Change
    {
        std::size_t first = 0;
        std::size_t last = 0;
        std::size_t firstRow = 0;
        std::size_t oldRows = 0;
        std::size_t newRows = 0;
        // Whether rows outside the span name other line numbers now: lines
        // came or went, or an item's first descriptor moved.
        bool renumbered = false;
    };

    // Blocks are cut to about this many lines; tests of the cuts take fewer.
    static constexpr std::size_t kBlockLines = 512;

    explicit DeckCheckState(std::size_t blockLines = kBlockLines);
    // Checks every line; `progress`, when given, hears of the rows found in
    // each stretch of `stretch` lines (the compiler's refusals of a stretch
    // may come with a later one).
    explicit DeckCheckState(const LineList &lines, const Progress &progress = {},
                            std::size_t stretch = 65536, std::size_t blockLines = kBlockLines);

    // Each is called after `lines` took the change.
    Change lineInserted(const LineList &lines, std::size_t index);
    Change lineRemoved(const LineList &lines, std::size_t index);
    Change lineReplaced(const LineList &lines, std::size_t index);

    std::size_t lineCount() const { return m_lines.total(); }
    std::size_t rowCount() const { return m_rows.total(); }
    std::size_t refusalCount() const { return m_refusals; }
    // `row` must be below rowCount().
    DeckProblem row(std::size_t row) const;
    // The rows of the problems of lines before `line`.
    std::size_t rowsBefore(std::size_t line) const;
    // The problems of one line, in rule order.
    std::vector<DeckProblem> problemsOf(std::size_t line) const;
    // Every row, as checkDeck lists them.
    std::vector<DeckProblem> rows() const;

private:
    static constexpr std::int32_t kNoItem = -1;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct LineVerdict
    {
        // What the line has by itself: Apply's changes and the notes but
        // the second descriptor.
        std::vector<DeckProblem> own;
        std::int32_t descriptor = kNoItem; // the item it describes, as a key
        std::uint8_t fault = 0;            // a DeckFault's value + 1; 0: none
        bool second = false;               // a second descriptor of its item
        bool item = false;                 // an item line, which the compiler reads
        bool fresh = false;                // one that startsAfresh

        std::size_t rows() const { return own.size() + (fault ? 1 : 0) + (second ? 1 : 0); }
    };

    struct Block
    {
        std::vector<LineVerdict> lines;
        std::size_t rows = 0;
        // Its item lines and those of them that start afresh: a stretch of
        // comments is passed over a block at a time.
        std::size_t items = 0;
        std::size_t freshLines = 0;
        // The descriptor keys of its lines, sorted, for the search of an
        // item's next descriptor.
        std::vector<std::int32_t> descriptors;
    };

    struct Place
    {
        std::size_t block;
        std::size_t offset;
    };

    // How a change's touched lines grow into its Change.
    struct Span
    {
        std::size_t first = static_cast<std::size_t>(-1);
        std::size_t last = 0;
        void add(std::size_t from, std::size_t to)
        {
            first = std::min(first, from);
            last = std::max(last, to);
        }
    };

    Place locate(std::size_t line) const;
    std::size_t lineStart(std::size_t block) const { return m_lines.before(block); }
    // A block's row count changed by `delta`.
    void addRows(std::size_t block, std::ptrdiff_t delta);
    LineVerdict &at(std::size_t line);
    const LineVerdict &at(std::size_t line) const;
    // Sets a line's verdict fields through these, so the counts follow.
    void setOwn(std::size_t line, std::string_view text);
    void setFault(std::size_t line, std::uint8_t fault);
    void setSecond(std::size_t line, bool second);
    void setDescriptor(std::size_t line, std::int32_t key);

    void insertEntry(std::size_t line);
    LineVerdict eraseEntry(std::size_t line);
    void splitBlock(std::size_t block);
    void mergeBlock(std::size_t block);
    // Count every block's lines (rows) again: after blocks were cut or
    // merged, or made by the whole check.
    void renumberLines();
    void renumberRows();
    void indexBlock(Block &block);

    // An item's descriptors: the first one listed, the others noted.
    void addDescriptor(std::size_t line, std::int32_t key, Span &span);
    void dropDescriptor(std::size_t line, std::int32_t key, Span &span);
    // The first descriptor of `key` at or after `line`; kNone if none.
    std::size_t nextDescriptor(std::int32_t key, std::size_t line) const;
    // The line of the item's first descriptor; kNone if it has none.
    std::size_t firstDescriptor(std::int32_t key) const;
    void setFirstDescriptor(std::int32_t key, std::size_t line);
    // A line came or went at `offset` of block `b`: the first descriptors
    // after it in that block move with it.
    void shiftFirstDescriptorsIn(std::size_t b, std::size_t offset, bool up);
    // The blocks from `from` on moved by one place: their first descriptors
    // go along.
    void shiftFirstDescriptorBlocks(std::size_t from, bool up);

    // The last line before `line` that starts afresh, or 0; the first one
    // at or after `line`, or lineCount().
    std::size_t freshBefore(std::size_t line) const;
    std::size_t freshFrom(std::size_t line) const;
    // Reads again, by the compiler's rules, from the last line before
    // `changed` that starts afresh to the first one at or after `after`.
    void recompile(const LineList &lines, std::size_t changed, std::size_t after, Span &span);

    Change finish(const Span &span, std::size_t oldRows);
    void appendProblems(std::size_t line, const LineVerdict &verdict,
                        std::vector<DeckProblem> &out) const;
    // The problem of `line` listed `index`th of its own.
    DeckProblem problemOf(std::size_t line, const LineVerdict &verdict, std::size_t index) const;
    static DeckProblem refusalOf(std::size_t line, const LineVerdict &verdict);
    DeckProblem secondDescriptorOf(std::size_t line, const LineVerdict &verdict) const;

    std::size_t m_blockLines;
    std::vector<Block> m_blocks;
    BlockCounts m_lines; // each block's lines
    BlockCounts m_rows;  // each block's rows
    std::size_t m_refusals = 0;
    // An item's first descriptor moved during the change being made.
    bool m_firstMoved = false;
    // By descriptor key: where the item's first descriptor is (block:
    // kNone if it has none) and how many it has. Kept as a place in a block,
    // not a line: an insert or a remove then moves only the entries of its
    // own block, where lines would all have to be counted again.
    struct FirstDescriptor
    {
        std::size_t block = kNone;
        std::size_t offset = 0;
    };
    std::vector<FirstDescriptor> m_firstDescriptor;
    std::vector<std::uint32_t> m_descriptorCount;
};
