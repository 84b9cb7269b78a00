/*
 * Keeps the problems of a deck current while lines are inserted, removed and replaced, without
 * checking the whole deck for each edit. Every line has a verdict, held in blocks that also sum up
 * their rows, items, fresh lines and descriptor keys, so searches can pass over whole blocks. An
 * edit updates the verdicts, has the compiler reread the lines between the nearest fresh ones, and
 * ends in finish(), which turns the touched lines into a range of rows. The edit methods expect
 * `lines` to hold the deck as it is after the edit.
 */
#include "editor/DeckCheckState.h"

#include "deck/CompilerRules.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// An item as a key: its card type and its four digits.
constexpr std::int32_t kRefNoValues = 10000;
constexpr std::int32_t kItemKeys = 2 * kRefNoValues;

// L0010 becomes 10 and D0010 becomes 10010. The result indexes the descriptor tables, so the text
// must be empty or come from descriptorItem(), which lets through four digits only.
std::int32_t itemKey(std::string_view item)
{
    if (item.empty())
        return -1;
    std::int32_t number = 0;
    for (const char digit : item.substr(1))
        number = number * 10 + (digit - '0');
    return (item.front() == 'D' ? kRefNoValues : 0) + number;
}

// The reverse of itemKey(): 10010 leaves the number 10, whose digits are filled in from the right
// to give "D0010".
std::string itemText(std::int32_t key)
{
    std::string text = "L0000";
    if (key >= kRefNoValues)
        text[0] = 'D';
    int number = key % kRefNoValues;
    for (std::size_t i = text.size() - 1; i > 0; --i, number /= 10)
        text[i] = static_cast<char>('0' + number % 10);
    return text;
}

std::uint8_t faultCode(DeckFault fault)
{
    // Shifted by one because 0 in a verdict means that the compiler accepts the line; refusalOf()
    // takes the one off again.
    return static_cast<std::uint8_t>(static_cast<int>(fault) + 1);
}

bool listedBefore(const DeckProblem &a, const DeckProblem &b)
{
    return a.line != b.line ? a.line < b.line : a.rule < b.rule;
}

} // namespace

// Starts with one empty block, since insertEntry() needs a last block to append to. Below 4 lines
// the merge limit, a quarter of the block size, would be 0 and an emptied block would stay.
DeckCheckState::DeckCheckState(std::size_t blockLines)
    : m_blockLines(std::max<std::size_t>(blockLines, 4)), m_blocks(1), m_firstDescriptor(kItemKeys),
      m_descriptorCount(kItemKeys, 0)
{
    renumberLines();
    renumberRows();
}

DeckCheckState::DeckCheckState(const LineList &lines, const Progress &progress, std::size_t stretch,
                               std::size_t blockLines)
    : DeckCheckState(blockLines)
{
    // Drops the empty block made by the other constructor, so that the blocks below are filled
    // from the start.
    m_blocks.clear();
    CompilerReading reading;
    std::vector<DeckProblem> found;
    std::vector<DeckError> errors;
    std::size_t index = 0;
    std::size_t stretchStart = 0;
    // Hands one stretch of problems to `progress` and passes its answer back. The refusals are
    // also kept in `errors`, because the verdicts take them only at the end, when lines and rows
    // are numbered.
    const auto report = [&](std::vector<DeckError> refusals) {
        for (const DeckError &error : refusals) {
            DeckProblem problem;
            problem.line = error.lineNumber - 1;
            problem.rule = DeckProblem::Rule::CompilerRefuses;
            problem.fault = error.fault;
            found.push_back(std::move(problem));
        }
        errors.insert(errors.end(), refusals.begin(), refusals.end());
        std::sort(found.begin(), found.end(), listedBefore);
        return progress(std::exchange(found, {}));
    };

    // Blocks are made at their full size: grown a line at a time, each
    // would be copied about twice over.
    m_blocks.reserve(lines.count() / m_blockLines + 1);
    for (const std::string_view line : lines) {
        if (m_blocks.empty() || m_blocks.back().lines.size() >= m_blockLines)
            m_blocks.emplace_back().lines.reserve(m_blockLines);
        Block &block = m_blocks.back();
        LineVerdict &verdict = block.lines.emplace_back();
        lineProblems(index, line, verdict.own);
        verdict.item = readsAsItem(line);
        verdict.fresh = startsAfresh(line);
        block.items += verdict.item ? 1 : 0;
        block.freshLines += verdict.fresh ? 1 : 0;
        const std::int32_t key = itemKey(descriptorItem(line));
        if (key != kNoItem) {
            verdict.descriptor = key;
            block.descriptors.push_back(key);
            // The first descriptor of an item is kept by its position; any later one is marked and
            // gives a row of its own.
            if (m_descriptorCount[key]++ == 0)
                m_firstDescriptor[key] = {m_blocks.size() - 1, block.lines.size() - 1};
            else
                verdict.second = true;
        }
        reading.read(index, line);
        block.rows += verdict.rows();
        ++index;

        if (progress && index - stretchStart == stretch) {
            // The blocks so far, so a second descriptor's row can name the
            // line of the first.
            renumberLines();
            // The verdicts hold no faults yet, so appendProblems() adds no refusals and those
            // given to report() are not listed twice.
            for (std::size_t i = stretchStart; i < index; ++i)
                appendProblems(i, m_blocks[i / m_blockLines].lines[i % m_blockLines], found);
            stretchStart = index;
            // A false answer ends the build at this point: the rows are not numbered, the keys not
            // sorted and the faults not entered.
            if (!report(reading.takeErrors()))
                return;
        }
    }
    // An empty deck still keeps one block.
    if (m_blocks.empty())
        m_blocks.emplace_back();
    // The keys were added in line order, but later lookups search them by halves and need them
    // sorted.
    for (Block &block : m_blocks)
        std::sort(block.descriptors.begin(), block.descriptors.end());
    // Both must be done before the faults are set, since setFault() finds lines and changes row
    // counts through these numbers.
    renumberLines();
    renumberRows();

    std::vector<DeckError> last = reading.finish().errors;
    if (progress) {
        for (std::size_t i = stretchStart; i < index; ++i)
            appendProblems(i, at(i), found);
        report(std::move(last));
    } else {
        errors = std::move(last);
    }
    // Without `progress` these are all the errors at once; with it, report() has gathered them
    // stretch by stretch.
    for (const DeckError &error : errors)
        setFault(error.lineNumber - 1, faultCode(error.fault));
}

// ---- the changes -------------------------------------------------------------

DeckCheckState::Change DeckCheckState::lineInserted(const LineList &lines, std::size_t index)
{
    // Taken before any change, because finish() works out the replaced rows from it.
    const std::size_t oldRows = rowCount();
    insertEntry(index);
    Span span;
    span.add(index, index + 1);
    const std::string_view line = lines.at(index);
    const std::int32_t key = itemKey(descriptorItem(line));
    if (key != kNoItem) {
        setDescriptor(index, key);
        addDescriptor(index, key, span);
    }
    // Must come before recompile(), which goes by the stored item and fresh marks and not by the
    // text.
    setOwn(index, line);
    // The compiler passes over a line it does not read as an item's: its
    // reading of the others stays as it was.
    if (readsAsItem(line))
        recompile(lines, index, index + 1, span);
    // The lines below have new numbers, so a second descriptor anywhere may have to name another
    // line.
    m_firstMoved = true;
    return finish(span, oldRows);
}

DeckCheckState::Change DeckCheckState::lineRemoved(const LineList &lines, std::size_t index)
{
    const std::size_t oldRows = rowCount();
    const std::int32_t removedKey = at(index).descriptor;
    // Asked before the entry is erased, while `index` still means the removed line.
    const bool wasFirst = removedKey != kNoItem && firstDescriptor(removedKey) == index;
    const LineVerdict removed = eraseEntry(index);
    const std::int32_t key = removed.descriptor;
    Span span;
    // An empty span at the gap: the removed line has no rows left, but its old ones must fall
    // inside the reported range.
    span.add(index, index);
    if (key != kNoItem && --m_descriptorCount[key] == 0) {
        setFirstDescriptor(key, kNone);
    } else if (wasFirst) {
        const std::size_t next = nextDescriptor(key, index);
        setFirstDescriptor(key, next);
        setSecond(next, false);
        span.add(next, next + 1);
    }
    if (removed.item)
        recompile(lines, index, index, span);
    m_firstMoved = true;
    return finish(span, oldRows);
}

DeckCheckState::Change DeckCheckState::lineReplaced(const LineList &lines, std::size_t index)
{
    const std::size_t oldRows = rowCount();
    Span span;
    span.add(index, index + 1);
    const std::string_view line = lines.at(index);
    const std::int32_t key = itemKey(descriptorItem(line));
    const std::int32_t oldKey = at(index).descriptor;
    const bool wasItem = at(index).item;
    if (key != oldKey) {
        // The old item is dropped before the new one is entered, and each step passes on the line
        // it touches through `span`. With the same item on both sides the tables stay as they are.
        if (oldKey != kNoItem)
            dropDescriptor(index, oldKey, span);
        setDescriptor(index, key);
        if (key != kNoItem)
            addDescriptor(index, key, span);
    }
    setOwn(index, line);
    // A line that became a comment keeps no refusal; the rereading below
    // passes comments over.
    setFault(index, 0);
    // Needed as well when an item became a comment, since the lines after it may have been judged
    // by it.
    if (wasItem || readsAsItem(line))
        recompile(lines, index, index + 1, span);
    return finish(span, oldRows);
}

void DeckCheckState::recompile(const LineList &lines, std::size_t changed, std::size_t after,
                               Span &span)
{
    // The compiler's verdict on a line reaches back only to the last line
    // that starts afresh, and forward only to the next one; comments between
    // are passed over.
    const std::size_t first = freshBefore(changed);
    const std::size_t end = freshFrom(after);
    CompilerReading reading;
    std::size_t line = first;
    while (line < end) {
        const Place place = locate(line);
        const Block &block = m_blocks[place.block];
        const std::size_t stop = std::min(end, line - place.offset + block.lines.size());
        if (block.items != 0) {
            for (std::size_t i = place.offset; line < stop; ++i, ++line) {
                if (!block.lines[i].item)
                    continue;
                // The old refusal is cleared first, since the reading below reports only lines
                // that have an error now.
                setFault(line, 0);
                reading.read(line, lines.at(line));
            }
        }
        // Also steps over a block without items, whose lines were not visited.
        line = stop;
    }
    for (const DeckError &error : reading.finish().errors)
        setFault(error.lineNumber - 1, faultCode(error.fault));
    span.add(first, end);
}

// The last fresh line before `line`, not counting `line` itself, or 0 where there is none, as a
// reading can also start at the top of the deck.
std::size_t DeckCheckState::freshBefore(std::size_t line) const
{
    if (line == 0)
        return 0;
    const Place place = locate(line - 1);
    // In the first block visited only the lines up to line - 1 count; the blocks before it are
    // searched whole.
    std::size_t count = place.offset + 1;
    for (std::size_t b = place.block + 1; b-- > 0;) {
        const Block &block = m_blocks[b];
        if (b != place.block)
            count = block.lines.size();
        if (block.freshLines == 0)
            continue;
        for (std::size_t i = count; i-- > 0;) {
            if (block.lines[i].fresh)
                return lineStart(b) + i;
        }
    }
    return 0;
}

// The first fresh line at or after `line`, or the line count if there is none. The offset applies
// to the first block and is 0 for those after it.
std::size_t DeckCheckState::freshFrom(std::size_t line) const
{
    if (line >= lineCount())
        return lineCount();
    const Place place = locate(line);
    std::size_t offset = place.offset;
    for (std::size_t b = place.block; b < m_blocks.size(); ++b, offset = 0) {
        const Block &block = m_blocks[b];
        if (block.freshLines == 0)
            continue;
        for (std::size_t i = offset; i < block.lines.size(); ++i) {
            if (block.lines[i].fresh)
                return lineStart(b) + i;
        }
    }
    return lineCount();
}

// Must run after all verdicts are changed, since it counts the rows as they are now.
DeckCheckState::Change DeckCheckState::finish(const Span &span, std::size_t oldRows)
{
    Change change;
    change.renumbered = std::exchange(m_firstMoved, false);
    change.first = span.first;
    change.last = span.last;
    change.firstRow = rowsBefore(span.first);
    change.newRows = rowsBefore(span.last) - change.firstRow;
    // The rows outside the span did not change in number.
    change.oldRows = oldRows - (rowCount() - change.newRows);
    return change;
}

// ---- the descriptors of an item --------------------------------------------------

void DeckCheckState::addDescriptor(std::size_t line, std::int32_t key, Span &span)
{
    ++m_descriptorCount[key];
    const std::size_t first = firstDescriptor(key);
    // A descriptor above the first one takes its place, and the former first gets a row as a
    // second. Below it, only the new line gains a row.
    if (first == kNone || line < first) {
        setFirstDescriptor(key, line);
        m_firstMoved = true;
        setSecond(line, false);
        if (first != kNone) {
            setSecond(first, true);
            span.add(first, first + 1);
        }
    } else {
        setSecond(line, true);
    }
    // A second descriptor names the first one: every row of the item reads
    // it anew.
}

// Used when the line stays in the deck but no longer describes the item. The line still carries
// the key at this point, so the search for the next one starts after it.
void DeckCheckState::dropDescriptor(std::size_t line, std::int32_t key, Span &span)
{
    setSecond(line, false);
    if (--m_descriptorCount[key] == 0) {
        setFirstDescriptor(key, kNone);
        return;
    }
    // If another line is the first, the remaining second descriptors go on naming it and nothing
    // else changes.
    if (firstDescriptor(key) != line)
        return;
    // The count is not 0 and the first one was the topmost, so a further descriptor must be found
    // below.
    const std::size_t next = nextDescriptor(key, line + 1);
    setFirstDescriptor(key, next);
    m_firstMoved = true;
    setSecond(next, false);
    span.add(next, next + 1);
}

std::size_t DeckCheckState::nextDescriptor(std::int32_t key, std::size_t line) const
{
    if (line >= lineCount())
        return kNone;
    const Place place = locate(line);
    std::size_t offset = place.offset;
    for (std::size_t b = place.block; b < m_blocks.size(); ++b, offset = 0) {
        const Block &block = m_blocks[b];
        // The sorted keys tell whether the block has the item at all. In the starting block the
        // key may belong to a line above `line`; then the scan finds nothing and the search goes
        // on.
        if (!std::binary_search(block.descriptors.begin(), block.descriptors.end(), key))
            continue;
        for (std::size_t i = offset; i < block.lines.size(); ++i) {
            if (block.lines[i].descriptor == key)
                return lineStart(b) + i;
        }
    }
    return kNone;
}

// Held as block and offset, so lines added to or taken from an earlier block change the answer
// without a change to the table.
std::size_t DeckCheckState::firstDescriptor(std::int32_t key) const
{
    const FirstDescriptor &first = m_firstDescriptor[key];
    return first.block == kNone ? kNone : lineStart(first.block) + first.offset;
}

void DeckCheckState::setFirstDescriptor(std::int32_t key, std::size_t line)
{
    if (line == kNone) {
        m_firstDescriptor[key] = {};
        return;
    }
    const Place place = locate(line);
    m_firstDescriptor[key] = {place.block, place.offset};
}

// Called after a line went in or out at `offset`. An inserted line pushes on whatever stood at its
// offset, while after a removal only positions beyond it move back.
void DeckCheckState::shiftFirstDescriptorsIn(std::size_t b, std::size_t offset, bool up)
{
    // Every item whose first descriptor is in the block has a descriptor
    // there; a key listed twice is passed over the second time.
    const std::vector<std::int32_t> &keys = m_blocks[b].descriptors;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i] == keys[i - 1])
            continue;
        FirstDescriptor &first = m_firstDescriptor[keys[i]];
        if (first.block != b)
            continue;
        if (up && first.offset >= offset)
            ++first.offset;
        else if (!up && first.offset > offset)
            --first.offset;
    }
}

void DeckCheckState::shiftFirstDescriptorBlocks(std::size_t from, bool up)
{
    // Only when a block is cut or merged, once in hundreds of edits.
    for (FirstDescriptor &first : m_firstDescriptor) {
        // Items without a descriptor must keep kNone, which marks them as such and is no position
        // to count from.
        if (first.block == kNone || first.block < from)
            continue;
        first.block = up ? first.block + 1 : first.block - 1;
    }
}

// ---- the verdicts in their blocks ----------------------------------------------------

DeckCheckState::Place DeckCheckState::locate(std::size_t line) const
{
    const BlockCounts::Place place = m_lines.find(line);
    return {place.block, place.offset};
}

DeckCheckState::LineVerdict &DeckCheckState::at(std::size_t line)
{
    const Place place = locate(line);
    return m_blocks[place.block].lines[place.offset];
}

const DeckCheckState::LineVerdict &DeckCheckState::at(std::size_t line) const
{
    const Place place = locate(line);
    return m_blocks[place.block].lines[place.offset];
}

void DeckCheckState::setOwn(std::size_t line, std::string_view text)
{
    const Place place = locate(line);
    Block &block = m_blocks[place.block];
    LineVerdict &verdict = block.lines[place.offset];
    // The old counts are taken off before the verdict is overwritten, then the new ones are added.
    // The row difference is signed: going from two own problems to one adds -1.
    const std::size_t ownBefore = verdict.own.size();
    block.items -= verdict.item ? 1 : 0;
    block.freshLines -= verdict.fresh ? 1 : 0;
    verdict.own.clear();
    lineProblems(line, text, verdict.own);
    verdict.item = readsAsItem(text);
    verdict.fresh = startsAfresh(text);
    addRows(place.block, static_cast<std::ptrdiff_t>(verdict.own.size()) -
                             static_cast<std::ptrdiff_t>(ownBefore));
    block.items += verdict.item ? 1 : 0;
    block.freshLines += verdict.fresh ? 1 : 0;
}

void DeckCheckState::setFault(std::size_t line, std::uint8_t fault)
{
    const Place place = locate(line);
    Block &block = m_blocks[place.block];
    LineVerdict &verdict = block.lines[place.offset];
    // A row appears or goes only when the fault turns from 0 or to 0. One fault replacing another
    // changes the text of the row but no count.
    if ((verdict.fault != 0) != (fault != 0)) {
        if (fault) {
            addRows(place.block, 1);
            ++m_refusals;
        } else {
            addRows(place.block, -1);
            --m_refusals;
        }
    }
    verdict.fault = fault;
}

void DeckCheckState::setSecond(std::size_t line, bool second)
{
    const Place place = locate(line);
    LineVerdict &verdict = m_blocks[place.block].lines[place.offset];
    // Setting the mark it already has must not count the row twice.
    if (verdict.second != second)
        addRows(place.block, second ? 1 : -1);
    verdict.second = second;
}

// Keeps the verdict and the block's sorted keys in step. The count and the first position of the
// item are left to the callers.
void DeckCheckState::setDescriptor(std::size_t line, std::int32_t key)
{
    const Place place = locate(line);
    Block &block = m_blocks[place.block];
    LineVerdict &verdict = block.lines[place.offset];
    std::vector<std::int32_t> &keys = block.descriptors;
    // Removes one copy only, since other lines of the block may describe the same item.
    if (verdict.descriptor != kNoItem)
        keys.erase(std::lower_bound(keys.begin(), keys.end(), verdict.descriptor));
    if (key != kNoItem)
        keys.insert(std::upper_bound(keys.begin(), keys.end(), key), key);
    verdict.descriptor = key;
}

void DeckCheckState::insertEntry(std::size_t line)
{
    // A line at the end of the deck has no place to be looked up and is appended to the last
    // block.
    Place place{m_blocks.size() - 1, m_blocks.back().lines.size()};
    if (line < lineCount())
        place = locate(line);
    Block &block = m_blocks[place.block];
    block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(place.offset),
                       LineVerdict{});
    // The new entry has no descriptor yet, so only the lines that were there before are moved.
    shiftFirstDescriptorsIn(place.block, place.offset, true);
    // With 256 lines to a block the 513th splits it into 256 and 257. The number of blocks
    // changes, so both numberings are built anew; otherwise one count is enough, as the empty
    // entry has no rows.
    if (block.lines.size() > 2 * m_blockLines) {
        splitBlock(place.block);
        renumberLines();
        renumberRows();
    } else {
        m_lines.add(place.block, 1);
    }
}

DeckCheckState::LineVerdict DeckCheckState::eraseEntry(std::size_t line)
{
    const Place place = locate(line);
    const std::int32_t key = m_blocks[place.block].lines[place.offset].descriptor;
    // Done while the entry is still in the block, so that its key leaves the block's list with it.
    setDescriptor(line, kNoItem);
    Block &block = m_blocks[place.block];
    const auto it = block.lines.begin() + static_cast<std::ptrdiff_t>(place.offset);
    LineVerdict verdict = std::move(*it);
    // Taken off before a merge can change the block numbers that addRows() goes by.
    addRows(place.block, -static_cast<std::ptrdiff_t>(verdict.rows()));
    block.items -= verdict.item ? 1 : 0;
    block.freshLines -= verdict.fresh ? 1 : 0;
    if (verdict.fault)
        --m_refusals;
    block.lines.erase(it);
    // The line's own entry, were it its item's first, is set by the caller.
    shiftFirstDescriptorsIn(place.block, place.offset, false);
    // The limit is well below half of a full block, so a block that was just split is not merged
    // again at the next removal. A single block stays even when empty.
    if (block.lines.size() < m_blockLines / 4 && m_blocks.size() > 1) {
        mergeBlock(place.block);
        renumberLines();
        renumberRows();
    } else {
        m_lines.add(place.block, -1);
    }
    // The caller still needs the item it described.
    verdict.descriptor = key;
    return verdict;
}

void DeckCheckState::splitBlock(std::size_t b)
{
    Block tail;
    std::vector<LineVerdict> &lines = m_blocks[b].lines;
    // The upper half moves to a new block after this one. The caller must renumber lines and rows
    // afterwards.
    const std::size_t cut = lines.size() / 2;
    const auto middle = lines.begin() + static_cast<std::ptrdiff_t>(cut);
    tail.lines.assign(std::make_move_iterator(middle), std::make_move_iterator(lines.end()));
    lines.erase(middle, lines.end());
    indexBlock(m_blocks[b]);
    indexBlock(tail);
    // Moves the later blocks' entries up before the tail's are set to b + 1; in the other order
    // those would be moved as well.
    shiftFirstDescriptorBlocks(b + 1, true);
    for (const std::int32_t key : tail.descriptors) {
        FirstDescriptor &first = m_firstDescriptor[key];
        // With the cut at 256, offset 300 becomes offset 44 in the new block. A key listed twice
        // no longer matches block b the second time.
        if (first.block == b && first.offset >= cut)
            first = {b + 1, first.offset - cut};
    }
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
}

void DeckCheckState::mergeBlock(std::size_t b)
{
    // Into the block before it, or the one after the first block.
    const std::size_t into = b > 0 ? b - 1 : b;
    const std::size_t from = into + 1;
    std::vector<LineVerdict> &lines = m_blocks[into].lines;
    std::vector<LineVerdict> &moved = m_blocks[from].lines;
    // Must run before the lines are appended, because the size of the receiving block is what the
    // moved offsets grow by.
    for (const std::int32_t key : m_blocks[from].descriptors) {
        FirstDescriptor &first = m_firstDescriptor[key];
        if (first.block == from)
            first = {into, lines.size() + first.offset};
    }
    shiftFirstDescriptorBlocks(from + 1, false);
    lines.insert(lines.end(), std::make_move_iterator(moved.begin()),
                 std::make_move_iterator(moved.end()));
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(from));
    indexBlock(m_blocks[into]);
    // Merging with a large neighbour can exceed the limit: 63 and 500 lines make 563, which are
    // cut again into 281 and 282.
    if (m_blocks[into].lines.size() > 2 * m_blockLines)
        splitBlock(into);
}

// Works out the sums and the sorted keys from the verdicts alone, for blocks whose lines were
// moved as a group.
void DeckCheckState::indexBlock(Block &block)
{
    block.rows = 0;
    block.items = 0;
    block.freshLines = 0;
    block.descriptors.clear();
    for (const LineVerdict &verdict : block.lines) {
        block.rows += verdict.rows();
        block.items += verdict.item ? 1 : 0;
        block.freshLines += verdict.fresh ? 1 : 0;
        if (verdict.descriptor != kNoItem)
            block.descriptors.push_back(verdict.descriptor);
    }
    std::sort(block.descriptors.begin(), block.descriptors.end());
}

// Needed whenever blocks are added or removed, as the counts are kept by block number.
void DeckCheckState::renumberLines()
{
    std::vector<std::size_t> counts(m_blocks.size());
    for (std::size_t b = 0; b < m_blocks.size(); ++b)
        counts[b] = m_blocks[b].lines.size();
    m_lines.assign(counts);
}

void DeckCheckState::renumberRows()
{
    std::vector<std::size_t> counts(m_blocks.size());
    for (std::size_t b = 0; b < m_blocks.size(); ++b)
        counts[b] = m_blocks[b].rows;
    m_rows.assign(counts);
}

void DeckCheckState::addRows(std::size_t block, std::ptrdiff_t delta)
{
    // A negative change wraps when cast, and the unsigned addition wraps back: 5 rows and -1 give
    // 4. The block's own sum and m_rows must change together.
    m_blocks[block].rows += static_cast<std::size_t>(delta);
    m_rows.add(block, delta);
}

// ---- the rows ---------------------------------------------------------------------

void DeckCheckState::appendProblems(std::size_t line, const LineVerdict &verdict,
                                    std::vector<DeckProblem> &out) const
{
    // An index and not an iterator, because adding rows may move the vector. The sort starts here
    // and leaves the rows of earlier lines alone.
    const std::size_t begin = out.size();
    for (const DeckProblem &problem : verdict.own) {
        out.push_back(problem);
        // The number stored with the problem is from when the line was checked, and lines may have
        // been inserted or removed above it since.
        out.back().line = line;
    }
    // Added after the line's own problems; the sort then puts it before a MinAboveMax note.
    if (verdict.fault)
        out.push_back(refusalOf(line, verdict));
    if (verdict.second)
        out.push_back(secondDescriptorOf(line, verdict));
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end(), listedBefore);
}

// `index` counts within the line's own rows and must be below verdict.rows().
DeckProblem DeckCheckState::problemOf(std::size_t line, const LineVerdict &verdict,
                                      std::size_t index) const
{
    // Most lines with a problem have the one: it needs no list sorted.
    if (verdict.rows() == 1) {
        if (verdict.fault)
            return refusalOf(line, verdict);
        if (verdict.second)
            return secondDescriptorOf(line, verdict);
        DeckProblem problem = verdict.own.front();
        problem.line = line;
        return problem;
    }
    std::vector<DeckProblem> problems;
    appendProblems(line, verdict, problems);
    return std::move(problems[index]);
}

// Only for a verdict with a fault, since 0 minus one would be no DeckFault.
DeckProblem DeckCheckState::refusalOf(std::size_t line, const LineVerdict &verdict)
{
    DeckProblem problem;
    problem.line = line;
    problem.rule = DeckProblem::Rule::CompilerRefuses;
    problem.fault = static_cast<DeckFault>(verdict.fault - 1);
    return problem;
}

DeckProblem DeckCheckState::secondDescriptorOf(std::size_t line, const LineVerdict &verdict) const
{
    DeckProblem problem;
    problem.line = line;
    problem.rule = DeckProblem::Rule::SecondDescriptor;
    problem.value = itemText(verdict.descriptor);
    // Looked up when the row is asked for, so the row names the first descriptor's present line
    // without being updated.
    problem.otherLine = firstDescriptor(verdict.descriptor);
    return problem;
}

std::size_t DeckCheckState::rowsBefore(std::size_t line) const
{
    if (line >= lineCount())
        return rowCount();
    const Place place = locate(line);
    const Block &block = m_blocks[place.block];
    // Counted from the nearer end of the block.
    if (place.offset <= block.lines.size() / 2) {
        std::size_t rows = m_rows.before(place.block);
        for (std::size_t i = 0; i < place.offset; ++i)
            rows += block.lines[i].rows();
        return rows;
    }
    // From the back, the rows of this line and those after it are taken off the total up to the
    // block's end. At offset 8 of 10 lines only two are visited.
    std::size_t rows = m_rows.before(place.block + 1);
    for (std::size_t i = place.offset; i < block.lines.size(); ++i)
        rows -= block.lines[i].rows();
    return rows;
}

std::vector<DeckProblem> DeckCheckState::problemsOf(std::size_t line) const
{
    std::vector<DeckProblem> problems;
    appendProblems(line, at(line), problems);
    return problems;
}

DeckProblem DeckCheckState::row(std::size_t row) const
{
    const BlockCounts::Place place = m_rows.find(row);
    const Block &block = m_blocks[place.block];
    const auto problemOfLine = [&](std::size_t i, std::size_t left) {
        return problemOf(lineStart(place.block) + i, block.lines[i], left);
    };
    // Counted from the nearer end of the block.
    if (place.offset < block.rows / 2) {
        std::size_t left = place.offset;
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            const std::size_t rows = block.lines[i].rows();
            if (left < rows)
                return problemOfLine(i, left);
            left -= rows;
        }
        return {};
    }
    std::size_t after = block.rows - place.offset; // this row and those after it
    for (std::size_t i = block.lines.size(); i-- > 0;) {
        const std::size_t rows = block.lines[i].rows();
        // With 10 rows in the block and offset 8, `after` is 2. If the last line has 3 rows, the
        // wanted one is its index 1.
        if (after <= rows)
            return problemOfLine(i, rows - after);
        after -= rows;
    }
    return {};
}

std::vector<DeckProblem> DeckCheckState::rows() const
{
    std::vector<DeckProblem> all;
    all.reserve(rowCount());
    // Counted on through the blocks, which hold the lines in deck order, so no line has to be
    // looked up by number.
    std::size_t line = 0;
    for (const Block &block : m_blocks) {
        for (const LineVerdict &verdict : block.lines)
            appendProblems(line++, verdict, all);
    }
    return all;
}
