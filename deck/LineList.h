#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The deck in memory: the only copy of the document between loads and saves.
// Lines are bytes without their line end; a line may be of any length.
class LineList
{
public:
    std::size_t count() const { return m_lines.size(); }
    bool isEmpty() const { return m_lines.empty(); }
    const std::string &at(std::size_t index) const { return m_lines[index]; }

    void clear() { m_lines.clear(); }
    void append(std::string line) { m_lines.push_back(std::move(line)); }
    void insert(std::size_t index, std::string line);
    void remove(std::size_t index);
    void replace(std::size_t index, std::string line) { m_lines[index] = std::move(line); }
    void assign(std::vector<std::string> lines) { m_lines = std::move(lines); }

    const std::vector<std::string> &lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};
