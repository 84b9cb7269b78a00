#include "deck/LineSearch.h"

#include <array>
#include <cstring>

namespace {

constexpr unsigned char kCaseBit = 0x20;

constexpr bool isUpper(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

constexpr bool isLower(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

constexpr std::array<unsigned char, 256> foldTable()
{
    std::array<unsigned char, 256> table{};
    for (unsigned c = 0; c < table.size(); ++c) {
        const auto byte = static_cast<unsigned char>(c);
        table[c] = isUpper(byte) ? static_cast<unsigned char>(byte | kCaseBit) : byte;
    }
    return table;
}

constexpr std::array<unsigned char, 256> kFold = foldTable();

const char *findByte(const char *from, const char *last, char byte)
{
    return static_cast<const char *>(
        std::memchr(from, byte, static_cast<std::size_t>(last - from) + 1));
}

} // namespace

unsigned char LineSearch::fold(unsigned char c)
{
    return kFold[c];
}

LineSearch::LineSearch(std::string_view text, bool matchCase) : m_text(text), m_matchCase(matchCase)
{
    if (m_text.empty())
        return;
    if (!m_matchCase) {
        for (char &c : m_text)
            c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    }
    m_lead[0] = m_text.front();
    m_lead[1] = m_text.front();
    const auto lead = static_cast<unsigned char>(m_text.front());
    if (!m_matchCase && isLower(lead))
        m_lead[1] = static_cast<char>(lead & ~kCaseBit);
}

bool LineSearch::matches(std::string_view line) const
{
    const std::size_t length = m_text.size();
    if (length == 0 || line.size() < length)
        return false;
    const char *const rest = m_text.data() + 1;
    const std::size_t restLength = length - 1;
    // The last place the text can start.
    const char *const last = line.data() + (line.size() - length);

    if (m_matchCase) {
        for (const char *at = line.data(); at <= last; ++at) {
            at = findByte(at, last, m_lead[0]);
            if (!at)
                return false;
            if (std::memcmp(at + 1, rest, restLength) == 0)
                return true;
        }
        return false;
    }

    auto restMatches = [&](const char *at) {
        for (std::size_t i = 0; i < restLength; ++i) {
            if (kFold[static_cast<unsigned char>(at[1 + i])] != static_cast<unsigned char>(rest[i]))
                return false;
        }
        return true;
    };
    // The next place of each case of the first byte; the nearer one is
    // tried, then only that one is looked for again.
    const char *first = findByte(line.data(), last, m_lead[0]);
    const char *other = m_lead[1] == m_lead[0] ? nullptr : findByte(line.data(), last, m_lead[1]);
    while (first || other) {
        const bool takeFirst = first && (!other || first < other);
        const char *at = takeFirst ? first : other;
        if (restMatches(at))
            return true;
        const char *next = at < last ? findByte(at + 1, last, *at) : nullptr;
        (takeFirst ? first : other) = next;
    }
    return false;
}

std::optional<std::size_t> LineSearch::scan(const LineList &lines, std::size_t first,
                                            std::size_t last, Direction direction) const
{
    if (direction == Direction::Forward) {
        for (std::size_t b = lines.blockOf(first); b < lines.blockCount(); ++b) {
            const std::vector<std::string> &block = lines.block(b);
            const std::size_t start = lines.blockStart(b);
            for (std::size_t i = first > start ? first - start : 0; i < block.size(); ++i) {
                if (start + i > last)
                    return std::nullopt;
                if (matches(block[i]))
                    return start + i;
            }
        }
        return std::nullopt;
    }
    // Backward from `last` down to `first`.
    for (std::size_t b = lines.blockOf(last) + 1; b-- > 0;) {
        const std::vector<std::string> &block = lines.block(b);
        const std::size_t start = lines.blockStart(b);
        for (std::size_t i = (last - start < block.size() ? last - start : block.size() - 1) + 1;
             i-- > 0;) {
            if (start + i < first)
                return std::nullopt;
            if (matches(block[i]))
                return start + i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> LineSearch::find(const LineList &lines, std::optional<std::size_t> from,
                                            Direction direction, bool wrap) const
{
    const std::size_t count = lines.count();
    if (m_text.empty() || count == 0)
        return std::nullopt;
    if (from && *from >= count)
        from.reset();
    const bool forward = direction == Direction::Forward;
    if (!from)
        return scan(lines, 0, count - 1, direction);

    const std::size_t at = *from;
    std::optional<std::size_t> hit;
    if (forward && at + 1 < count)
        hit = scan(lines, at + 1, count - 1, direction);
    else if (!forward && at > 0)
        hit = scan(lines, 0, at - 1, direction);
    if (hit || !wrap)
        return hit;
    return forward ? scan(lines, 0, at, direction) : scan(lines, at, count - 1, direction);
}
