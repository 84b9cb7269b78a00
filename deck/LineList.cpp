#include "deck/LineList.h"

#include <algorithm>
#include <iterator>

namespace {

std::ptrdiff_t offset(std::size_t index)
{
    return static_cast<std::ptrdiff_t>(index);
}

} // namespace

LineList::const_iterator &LineList::const_iterator::operator++()
{
    // Blocks are never empty, so the next line is in this block or the next.
    if (++m_line == (*m_blocks)[m_block].size()) {
        ++m_block;
        m_line = 0;
    }
    return *this;
}

LineList::Place LineList::locate(std::size_t index) const
{
    // The last block whose first line is at or before `index`.
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), index);
    const std::size_t block = static_cast<std::size_t>(std::distance(m_starts.begin(), next)) - 1;
    return {block, index - m_starts[block]};
}

const std::string &LineList::at(std::size_t index) const
{
    const Place place = locate(index);
    return m_blocks[place.block][place.line];
}

void LineList::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_count = 0;
}

void LineList::append(std::string line)
{
    insert(m_count, std::move(line));
}

void LineList::insert(std::size_t index, std::string line)
{
    if (m_blocks.empty()) {
        m_blocks.emplace_back().push_back(std::move(line));
        m_starts.push_back(0);
        m_count = 1;
        return;
    }
    Place place{m_blocks.size() - 1, m_blocks.back().size()};
    if (index < m_count)
        place = locate(index);
    Block &block = m_blocks[place.block];
    block.insert(block.begin() + offset(place.line), std::move(line));
    ++m_count;
    renumberFrom(place.block + 1);
    rebalance(place.block);
}

void LineList::remove(std::size_t index)
{
    if (index >= m_count)
        return;
    const Place place = locate(index);
    Block &block = m_blocks[place.block];
    block.erase(block.begin() + offset(place.line));
    --m_count;
    if (block.empty()) {
        m_blocks.erase(m_blocks.begin() + offset(place.block));
        m_starts.erase(m_starts.begin() + offset(place.block));
        renumberFrom(place.block);
        return;
    }
    renumberFrom(place.block + 1);
    rebalance(place.block);
}

void LineList::replace(std::size_t index, std::string line)
{
    const Place place = locate(index);
    m_blocks[place.block][place.line] = std::move(line);
}

void LineList::assign(std::vector<std::string> lines)
{
    clear();
    if (lines.empty())
        return;
    // Blocks of even size near kBlockLines, so none starts out thin.
    const std::size_t blocks = (lines.size() + kBlockLines - 1) / kBlockLines;
    m_blocks.reserve(blocks);
    m_starts.reserve(blocks);
    std::size_t first = 0;
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t last = lines.size() * (i + 1) / blocks;
        m_starts.push_back(first);
        m_blocks.emplace_back(std::make_move_iterator(lines.begin() + offset(first)),
                              std::make_move_iterator(lines.begin() + offset(last)));
        first = last;
    }
    m_count = lines.size();
}

std::vector<std::string> LineList::lines() const
{
    return {begin(), end()};
}

std::vector<std::size_t> LineList::blockSizes() const
{
    std::vector<std::size_t> sizes;
    for (const Block &block : m_blocks)
        sizes.push_back(block.size());
    return sizes;
}

void LineList::renumberFrom(std::size_t block)
{
    for (std::size_t i = block; i < m_blocks.size(); ++i)
        m_starts[i] = i == 0 ? 0 : m_starts[i - 1] + m_blocks[i - 1].size();
}

void LineList::rebalance(std::size_t block)
{
    if (m_blocks[block].size() > kMaxBlockLines) {
        Block &full = m_blocks[block];
        const auto half = full.begin() + offset(full.size() / 2);
        Block tail(std::make_move_iterator(half), std::make_move_iterator(full.end()));
        full.erase(half, full.end());
        const std::size_t tailStart = m_starts[block] + full.size();
        m_blocks.insert(m_blocks.begin() + offset(block + 1), std::move(tail));
        m_starts.insert(m_starts.begin() + offset(block + 1), tailStart);
        return;
    }
    if (m_blocks[block].size() >= kMinBlockLines || m_blocks.size() == 1)
        return;
    // A thin block joins the neighbour after it (or before it, at the end);
    // when that makes one block too full it is cut in two again.
    const std::size_t into = block + 1 < m_blocks.size() ? block : block - 1;
    Block &kept = m_blocks[into];
    Block &gone = m_blocks[into + 1];
    kept.insert(kept.end(), std::make_move_iterator(gone.begin()),
                std::make_move_iterator(gone.end()));
    // The blocks after the two start where they did.
    m_blocks.erase(m_blocks.begin() + offset(into + 1));
    m_starts.erase(m_starts.begin() + offset(into + 1));
    if (kept.size() > kMaxBlockLines)
        rebalance(into);
}
