#include "LineList.h"

void LineList::insert(std::size_t index, std::string line)
{
    // An index at or past the end appends.
    if (index >= m_lines.size()) {
        m_lines.push_back(std::move(line));
        return;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

void LineList::remove(std::size_t index)
{
    // No line at the index: nothing to delete.
    if (index >= m_lines.size())
        return;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
}
