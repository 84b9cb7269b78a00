#include "deck/LineList.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

namespace {

std::ptrdiff_t offset(std::size_t index)
{
    return static_cast<std::ptrdiff_t>(index);
}

// The farthest a line's start can be from its block's first byte.
constexpr std::size_t kOffsetReach = std::numeric_limits<std::uint32_t>::max();

std::uint32_t narrow(std::size_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Spare room that is worth a new buffer to give back.
template <typename Buffer> bool hasLargeSlack(const Buffer &buffer, std::size_t small)
{
    return buffer.capacity() > 2 * buffer.size() + small;
}

} // namespace

// ---- one block --------------------------------------------------------------

std::size_t LineList::Block::lineHolding(std::size_t offset, std::size_t from) const
{
    // The last line after `from` that begins at or before the offset; an
    // empty line begins where the next one does and holds no byte.
    const auto next = std::upper_bound(m_starts.begin() + static_cast<std::ptrdiff_t>(from),
                                       m_starts.end(), offset);
    return static_cast<std::size_t>(next - m_starts.begin());
}

void LineList::Block::insertLine(std::size_t i, std::string_view line)
{
    const std::size_t at = i < count() ? lineBegin(i) : m_bytes.size();
    const std::uint32_t length = narrow(line.size());
    m_bytes.insert(at, line.data(), line.size());
    // The line before which it goes now begins after it; a line put first
    // is followed by the old first line.
    const std::size_t slot = startSlot(i);
    const auto after =
        m_starts.insert(m_starts.begin() + offset(slot), narrow(i == 0 ? line.size() : at));
    for (auto it = after + 1; it != m_starts.end(); ++it)
        *it += length;
}

void LineList::Block::eraseLine(std::size_t i)
{
    const std::size_t begin = lineBegin(i);
    const std::uint32_t length = narrow(lineEnd(i) - begin);
    m_bytes.erase(begin, length);
    const auto after = m_starts.erase(m_starts.begin() + offset(startSlot(i)));
    for (auto it = after; it != m_starts.end(); ++it)
        *it -= length;
}

void LineList::Block::replaceLine(std::size_t i, std::string_view line)
{
    const std::size_t begin = lineBegin(i);
    const std::size_t oldLength = lineEnd(i) - begin;
    m_bytes.replace(begin, oldLength, line.data(), line.size());
    // Unsigned arithmetic wraps to the same result whichever way it moves.
    const std::uint32_t delta = narrow(line.size()) - narrow(oldLength);
    for (auto it = m_starts.begin() + offset(i); it != m_starts.end(); ++it)
        *it += delta;
}

void LineList::Block::appendLine(std::string_view line)
{
    m_starts.push_back(narrow(m_bytes.size()));
    m_bytes.append(line);
}

void LineList::Block::fit()
{
    if (m_bytes.capacity() > m_bytes.size())
        m_bytes.shrink_to_fit();
    if (m_starts.capacity() > m_starts.size())
        m_starts.shrink_to_fit();
}

void LineList::Block::trimSlack()
{
    if (hasLargeSlack(m_bytes, 64))
        m_bytes.shrink_to_fit();
    if (hasLargeSlack(m_starts, 16))
        m_starts.shrink_to_fit();
}

// ---- the list ---------------------------------------------------------------

LineList::const_iterator &LineList::const_iterator::operator++()
{
    // Blocks are never empty, so the next line is in this block or the next.
    if (++m_line == (*m_blocks)[m_block].count()) {
        ++m_block;
        m_line = 0;
    }
    return *this;
}

static_assert(std::forward_iterator<LineList::const_iterator>);

LineList::LineList(std::size_t maxBlockBytes)
    : m_maxBlockBytes(std::clamp<std::size_t>(maxBlockBytes, 1, kOffsetReach))
{
}

LineList::Place LineList::locate(std::size_t index) const
{
    // The last block whose first line is at or before `index`.
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), index);
    const std::size_t block = static_cast<std::size_t>(std::distance(m_starts.begin(), next)) - 1;
    return {block, index - m_starts[block]};
}

std::string_view LineList::at(std::size_t index) const
{
    const Place place = locate(index);
    return m_blocks[place.block].line(place.line);
}

bool LineList::holds(std::string_view bytes) const
{
    if (bytes.empty())
        return false;
    const std::less<const char *> before;
    for (const Block &block : m_blocks) {
        const char *first = block.m_bytes.data();
        if (!before(bytes.data(), first) && before(bytes.data(), first + block.m_bytes.size()))
            return true;
    }
    return false;
}

bool LineList::isThin(const Block &block) const
{
    return block.count() < kMinBlockLines && block.m_bytes.size() <= m_maxBlockBytes / 2;
}

void LineList::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_count = 0;
}

void LineList::append(std::string_view line)
{
    if (!m_blocks.empty()) {
        Block &last = m_blocks.back();
        if (last.count() < kBlockLines && last.m_bytes.size() + line.size() <= m_maxBlockBytes) {
            last.appendLine(line);
            ++m_count;
            return;
        }
    }
    // A new last block, sized for as many bytes as the one before it held:
    // a deck's blocks are much alike. The line is copied before anything
    // moves, as it may be a view into the list.
    Block fresh;
    std::size_t expected = line.size();
    if (!m_blocks.empty())
        expected = std::max(expected, std::min(m_blocks.back().m_bytes.size(), m_maxBlockBytes));
    fresh.m_bytes.reserve(expected);
    fresh.m_bytes.assign(line);
    fresh.m_starts.reserve(kBlockLines - 1);
    if (!m_blocks.empty())
        m_blocks.back().fit();
    m_blocks.push_back(std::move(fresh));
    m_starts.push_back(m_count);
    ++m_count;
}

void LineList::extendLast(std::string_view bytes)
{
    if (m_blocks.empty()) {
        append(bytes);
        return;
    }
    if (holds(bytes)) {
        const std::string copy(bytes);
        extendLast(copy);
        return;
    }
    Block &last = m_blocks.back();
    if (last.count() == 1 || last.m_bytes.size() + bytes.size() <= m_maxBlockBytes) {
        // The last line's end is where the bytes end, so only they grow. A
        // line read in many pieces grows its buffer by a quarter at a time,
        // so little of it lies spare at the end.
        std::string &buffer = last.m_bytes;
        if (buffer.size() + bytes.size() > buffer.capacity())
            buffer.reserve(
                std::max(buffer.size() + bytes.size(), buffer.size() + buffer.size() / 4));
        buffer.append(bytes);
        return;
    }
    // Too long for its block: the line moves to a block of its own.
    const std::size_t lastLine = last.count() - 1;
    const std::string_view line = last.line(lastLine);
    Block alone;
    alone.m_bytes.reserve(line.size() + bytes.size());
    alone.m_bytes.append(line).append(bytes);
    last.eraseLine(lastLine);
    last.fit();
    m_blocks.push_back(std::move(alone));
    m_starts.push_back(m_count - 1);
}

void LineList::insert(std::size_t index, std::string_view line)
{
    if (holds(line)) {
        const std::string copy(line);
        insert(index, copy);
        return;
    }
    if (m_blocks.empty()) {
        append(line);
        return;
    }
    Place place{m_blocks.size() - 1, m_blocks.back().count()};
    if (index < m_count)
        place = locate(index);
    insertAt(place, line);
}

void LineList::insertAt(Place place, std::string_view line)
{
    ++m_count;
    Block &block = m_blocks[place.block];
    if (block.m_bytes.size() + line.size() <= m_maxBlockBytes) {
        block.insertLine(place.line, line);
        renumberFrom(place.block + 1);
        rebalance(place.block);
        return;
    }
    cutOut(place.block, place.line, place.line, line);
}

void LineList::remove(std::size_t index)
{
    if (index >= m_count)
        return;
    const Place place = locate(index);
    Block &block = m_blocks[place.block];
    --m_count;
    if (block.count() == 1) {
        m_blocks.erase(m_blocks.begin() + offset(place.block));
        m_starts.erase(m_starts.begin() + offset(place.block));
        renumberFrom(place.block);
        // The blocks it stood between may be thin; a block of one line is
        // gone only where lines are long or the list is short.
        if (place.block < m_blocks.size())
            rebalance(place.block);
        if (place.block > 0)
            rebalance(place.block - 1);
        return;
    }
    block.eraseLine(place.line);
    block.trimSlack();
    renumberFrom(place.block + 1);
    rebalance(place.block);
}

void LineList::replace(std::size_t index, std::string_view line)
{
    if (holds(line)) {
        const std::string copy(line);
        replace(index, copy);
        return;
    }
    const Place place = locate(index);
    Block &block = m_blocks[place.block];
    if (block.count() == 1) {
        block.m_bytes.assign(line);
        block.trimSlack();
        rebalance(place.block);
        return;
    }
    const std::size_t oldLength = block.lineEnd(place.line) - block.lineBegin(place.line);
    if (block.m_bytes.size() - oldLength + line.size() <= m_maxBlockBytes) {
        block.replaceLine(place.line, line);
        block.trimSlack();
        rebalance(place.block);
        return;
    }
    cutOut(place.block, place.line, place.line + 1, line);
}

void LineList::cutOut(std::size_t b, std::size_t first, std::size_t last, std::string_view line)
{
    Block alone;
    alone.m_bytes.assign(line);
    std::vector<Block> added;
    Block &block = m_blocks[b];
    const std::size_t lines = block.count();
    // The lines after the cut, in a block of their own.
    if (last < lines) {
        added.push_back(linesFrom(block, last));
    }
    if (first > 0) {
        // The lines before the cut stay where they are.
        block.m_bytes.resize(first < lines ? block.lineBegin(first) : block.m_bytes.size());
        block.m_starts.resize(first - 1);
        block.fit();
        added.insert(added.begin(), std::move(alone));
    } else {
        block = std::move(alone);
    }
    m_blocks.insert(m_blocks.begin() + offset(b + 1), std::make_move_iterator(added.begin()),
                    std::make_move_iterator(added.end()));
    m_starts.insert(m_starts.begin() + offset(b + 1), added.size(), 0);
    renumberFrom(b + 1);
    // Each part may now be thin; from the last, so the ones before keep
    // their places.
    const std::size_t end = b + 1 + added.size();
    for (std::size_t i = end; i-- > b;) {
        if (i < m_blocks.size())
            rebalance(i);
    }
}

void LineList::assign(std::vector<std::string> lines)
{
    clear();
    if (lines.empty())
        return;
    // Blocks of even size near kBlockLines, so none starts out thin; a block
    // that would pass its byte limit is cut short there. Each buffer is
    // sized to what it holds.
    const std::size_t blocks = (lines.size() + kBlockLines - 1) / kBlockLines;
    m_blocks.reserve(blocks);
    m_starts.reserve(blocks);
    std::size_t first = 0;
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t last = lines.size() * (i + 1) / blocks;
        while (first < last) {
            Block block;
            m_starts.push_back(first);
            if (lines[first].size() > m_maxBlockBytes) {
                // Alone in its block, as it is.
                block.m_bytes = std::move(lines[first++]);
                block.trimSlack();
                m_blocks.push_back(std::move(block));
                continue;
            }
            std::size_t end = first + 1;
            std::size_t bytes = lines[first].size();
            while (end < last && bytes + lines[end].size() <= m_maxBlockBytes)
                bytes += lines[end++].size();
            block.m_bytes.reserve(bytes);
            block.m_starts.reserve(end - first - 1);
            block.m_bytes.append(lines[first]);
            std::string().swap(lines[first]);
            for (std::size_t k = first + 1; k < end; ++k) {
                block.appendLine(lines[k]);
                std::string().swap(lines[k]);
            }
            m_blocks.push_back(std::move(block));
            first = end;
        }
    }
    m_count = lines.size();
}

std::vector<std::string> LineList::lines() const
{
    std::vector<std::string> copy;
    copy.reserve(m_count);
    for (const std::string_view line : *this)
        copy.emplace_back(line);
    return copy;
}

std::size_t LineList::spareBytes(std::size_t b) const
{
    const Block &block = m_blocks[b];
    return block.m_bytes.capacity() - block.m_bytes.size() +
           (block.m_starts.capacity() - block.m_starts.size()) * sizeof(std::uint32_t);
}

std::vector<std::size_t> LineList::blockSizes() const
{
    std::vector<std::size_t> sizes;
    for (const Block &block : m_blocks)
        sizes.push_back(block.count());
    return sizes;
}

void LineList::renumberFrom(std::size_t block)
{
    for (std::size_t i = block; i < m_blocks.size(); ++i)
        m_starts[i] = i == 0 ? 0 : m_starts[i - 1] + m_blocks[i - 1].count();
}

LineList::Block LineList::linesFrom(const Block &block, std::size_t first)
{
    Block tail;
    const std::size_t from = block.lineBegin(first);
    const std::size_t lines = block.count();
    tail.m_bytes.assign(block.m_bytes, from);
    tail.m_starts.reserve(lines - first - 1);
    for (std::size_t i = first + 1; i < lines; ++i)
        tail.m_starts.push_back(narrow(block.lineBegin(i) - from));
    return tail;
}

void LineList::split(std::size_t b)
{
    Block &full = m_blocks[b];
    const std::size_t lines = full.count();
    // Too many lines, never too many bytes: half the lines go.
    const std::size_t cut = lines / 2;
    Block tail = linesFrom(full, cut);
    full.m_bytes.resize(full.lineBegin(cut));
    full.m_starts.resize(cut - 1);
    full.fit();
    const std::size_t tailStart = m_starts[b] + cut;
    m_blocks.insert(m_blocks.begin() + offset(b + 1), std::move(tail));
    m_starts.insert(m_starts.begin() + offset(b + 1), tailStart);
}

bool LineList::mergeInto(std::size_t into)
{
    Block &kept = m_blocks[into];
    const Block &gone = m_blocks[into + 1];
    if (kept.m_bytes.size() + gone.m_bytes.size() > m_maxBlockBytes)
        return false;
    const std::uint32_t shift = narrow(kept.m_bytes.size());
    kept.m_starts.reserve(kept.m_starts.size() + gone.count());
    kept.m_starts.push_back(shift);
    for (const std::uint32_t start : gone.m_starts)
        kept.m_starts.push_back(start + shift);
    kept.m_bytes.append(gone.m_bytes);
    kept.fit();
    // The blocks after the two start where they did.
    m_blocks.erase(m_blocks.begin() + offset(into + 1));
    m_starts.erase(m_starts.begin() + offset(into + 1));
    if (kept.count() > kMaxBlockLines)
        split(into);
    return true;
}

void LineList::rebalance(std::size_t block)
{
    if (m_blocks[block].count() > kMaxBlockLines) {
        split(block);
        return;
    }
    // A thin block joins the neighbour after it, or the one before it when
    // that one is too full in bytes, until it is thin no more; when that
    // makes one block too full in lines it is cut in two again.
    while (m_blocks.size() > 1 && isThin(m_blocks[block])) {
        if (block + 1 < m_blocks.size() && mergeInto(block))
            continue;
        if (block == 0 || !mergeInto(block - 1))
            return;
        --block;
    }
}
