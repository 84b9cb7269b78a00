/*
 * Looks for a piece of text in the lines of a LineList, forward or backward. The constructor folds
 * the text to lower case once unless case matters, and find() turns a starting line and the wrap
 * choice into at most two scan() ranges. scan() cuts a range into blocks, and scanBlock() runs
 * over a block's bytes with Leads, which jumps from one candidate first byte to the next while
 * restMatches() checks the bytes after it. matches() runs the same loop over a single line.
 */
#include "deck/LineSearch.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The two cases of a letter differ only in this bit: 'A' is 0x41 and 'a' is 0x61.
constexpr unsigned char kCaseBit = 0x20;

constexpr bool isUpper(unsigned char c)
{
    // 0xD7 is the multiplication sign, which sits among the capitals but has no other case.
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

constexpr bool isLower(unsigned char c)
{
    // 0xF7 is the division sign. 0xDF and 0xFF are letters without a capital in Latin-1, so they
    // lie outside both ranges.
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

// Worked out at compile time, so folding a byte in the inner loops is one array lookup.
constexpr std::array<unsigned char, 256> kFold = foldTable();

// `last` is itself a place to try, hence the + 1 on the length. Null when the byte does not occur.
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
    // The text is folded by now, so a lead with two cases is lower case here, and clearing the bit
    // gives its capital: 'q' 0x71 becomes 'Q' 0x51.
    if (!m_matchCase && isLower(lead))
        m_lead[1] = static_cast<char>(lead & ~kCaseBit);
}

// The places of the text's first byte, in either of its cases, from a point
// on: each case is looked for with memchr, and only the nearer place is
// looked for again once it has been tried.
class LineSearch::Leads
{
public:
    Leads(const char (&lead)[2], const char *from, const char *last)
        : m_lead{lead[0], lead[1]}, m_last(last)
    {
        m_next[0] = findByte(from, last, m_lead[0]);
        // Equal leads would find the same places twice. The null leaves this side out for good, as
        // passTo() skips null entries.
        m_next[1] = m_lead[1] == m_lead[0] ? nullptr : findByte(from, last, m_lead[1]);
    }

    // The nearest place not yet passed, or null.
    const char *nearest() const
    {
        if (!m_next[1])
            return m_next[0];
        if (!m_next[0])
            return m_next[1];
        return std::min(m_next[0], m_next[1]);
    }

    // Goes on from the byte after `at`.
    void passTo(const char *at)
    {
        // With 'a' next at 3 and 'A' next at 50, passing 3 searches again for 'a' only. A side
        // that has reached the end of the range becomes null and stays so.
        for (int k = 0; k < 2; ++k) {
            if (m_next[k] && m_next[k] <= at)
                m_next[k] = at < m_last ? findByte(at + 1, m_last, m_lead[k]) : nullptr;
        }
    }

private:
    char m_lead[2];
    const char *m_last;
    const char *m_next[2];
};

// Relies on the caller for three things: the text is not empty, the byte at `at` already matched,
// and a whole text length can be read from `at`. Only the line's bytes are folded here, since the
// constructor has folded m_text.
bool LineSearch::restMatches(const char *at) const
{
    const char *const rest = m_text.data() + 1;
    const std::size_t restLength = m_text.size() - 1;
    if (m_matchCase)
        return std::memcmp(at + 1, rest, restLength) == 0;
    for (std::size_t i = 0; i < restLength; ++i) {
        if (kFold[static_cast<unsigned char>(at[1 + i])] != static_cast<unsigned char>(rest[i]))
            return false;
    }
    return true;
}

bool LineSearch::matches(std::string_view line) const
{
    const std::size_t length = m_text.size();
    // A line shorter than the text would put `last` before the line's start.
    if (length == 0 || line.size() < length)
        return false;
    // The last place the text can start.
    const char *const last = line.data() + (line.size() - length);
    Leads leads(m_lead, line.data(), last);
    for (const char *at = leads.nearest(); at; at = leads.nearest()) {
        if (restMatches(at))
            return true;
        leads.passTo(at);
    }
    return false;
}

std::optional<std::size_t> LineSearch::scanBlock(const LineList::Block &block, std::size_t first,
                                                 std::size_t last, bool lastHit) const
{
    // The block's lines lie back to back in one buffer, so the text is
    // looked for across all of them at once; a place where it would run
    // past the end of its line is no hit.
    const std::size_t length = m_text.size();
    const std::size_t begin = block.lineBegin(first);
    const std::size_t end = block.lineEnd(last);
    if (end - begin < length)
        return std::nullopt;
    const char *const base = block.bytes().data();
    Leads leads(m_lead, base + begin, base + (end - length));
    std::optional<std::size_t> hit;
    std::size_t line = first;
    for (const char *at = leads.nearest(); at; at = leads.nearest()) {
        const auto place = static_cast<std::size_t>(at - base);
        if (!restMatches(at)) {
            leads.passTo(at);
            continue;
        }
        // Places only grow in this loop, so the line found last is a lower bound for the next one.
        line = block.lineHolding(place, line);
        // With "abc" at bytes 0 to 3 and "def" at 3 to 6, the text "cd" is found at place 2, but 2
        // + 2 = 4 lies past the first line's end at 3.
        if (place + length > block.lineEnd(line)) {
            leads.passTo(at);
            continue;
        }
        if (!lastHit)
            return line;
        // Going backward: the last line of the range that holds the text.
        hit = line;
        if (line == last)
            break;
        // One hit settles a line, so the search goes on at the first byte of the next one.
        leads.passTo(base + block.lineEnd(line) - 1);
    }
    return hit;
}

std::optional<std::size_t> LineSearch::scan(const LineList &lines, std::size_t first,
                                            std::size_t last, Direction direction) const
{
    auto linesOf = [&](std::size_t b, std::size_t &from, std::size_t &to) {
        const std::size_t start = lines.blockStart(b);
        from = first > start ? first - start : 0;
        to = std::min(last - start, lines.block(b).count() - 1);
        return start;
    };
    std::size_t from = 0;
    std::size_t to = 0;
    if (direction == Direction::Forward) {
        for (std::size_t b = lines.blockOf(first); b < lines.blockCount(); ++b) {
            if (lines.blockStart(b) > last)
                break;
            const std::size_t start = linesOf(b, from, to);
            if (const std::optional<std::size_t> hit = scanBlock(lines.block(b), from, to, false))
                return start + *hit;
        }
        return std::nullopt;
    }
    // Backward from `last` down to `first`, block by block.
    for (std::size_t b = lines.blockOf(last) + 1; b-- > 0;) {
        const std::size_t start = linesOf(b, from, to);
        // This block ends before `first`, so `from` lies past its last line and must not reach
        // scanBlock().
        if (start + lines.block(b).count() <= first)
            break;
        if (const std::optional<std::size_t> hit = scanBlock(lines.block(b), from, to, true))
            return start + *hit;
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
    // With 10 lines and `from` at 4, a forward search tries 5 to 9 above and then 0 to 4 here.
    return forward ? scan(lines, 0, at, direction) : scan(lines, at, count - 1, direction);
}
