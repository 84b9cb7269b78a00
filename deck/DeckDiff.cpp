/*
 * Compares a saved file with the lines in memory, lists what a save would change, and renders line
 * texts and their differences for display. compareWithSaved cuts the file into records, passes
 * over equal lines at both ends and gives the middle to shortestEdits, whose steps are then walked
 * forward and grouped into hunks. When one side of the middle is empty or the edit limit is
 * passed, the whole middle becomes a single hunk instead. Records and list entries are views, so
 * the saved bytes and the list have to stay unchanged during the comparison.
 */
#include "deck/DeckDiff.h"

#include "deck/LineList.h"

#include <algorithm>
#include <cstdint>

namespace {

using Index = std::ptrdiff_t;

// The saved file cut after each LF; a last piece without one is a line too.
std::vector<std::string_view> savedRecords(std::string_view bytes)
{
    std::vector<std::string_view> records;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            records.push_back(bytes.substr(start));
            break;
        }
        // The LF stays in the record, and a file that ends in LF gets no empty last record.
        records.push_back(bytes.substr(start, end + 1 - start));
        start = end + 1;
    }
    return records;
}

// The line end a save writes after `line`: CR LF for a CR LF deck and for a
// line that ends in CR, LF otherwise.
std::string_view lineEndFor(std::string_view line, LineEnd lineEnd)
{
    const bool crlf = lineEnd == LineEnd::CrLf || (!line.empty() && line.back() == '\r');
    return crlf ? std::string_view("\r\n") : std::string_view("\n");
}

// A shortest edit script of one slice against another: the steps from the
// end back to the start, each 'e' (equal), 'd' (saved line removed) or 'a'
// (list line added). Empty with `ok` false when it needs more than maxEdits.
template <typename Equal>
std::string shortestEdits(Index n, Index m, Equal equal, Index maxEdits, bool &ok)
{
    // Myers' greedy search: x counts the saved lines used and y the list lines used. A step in x
    // removes a line, a step in y adds one, and a run of equal lines moves both for free.
    ok = false;
    const Index limit = std::min(maxEdits, n + m);
    // The furthest x on each diagonal k = x - y, for each number of edits d.
    std::vector<std::vector<Index>> trace;
    // One spare entry on each side, since the step choice reads k - 1 and k + 1: limit 2 gives 7
    // entries, k from -3 to 3 at offset 3.
    std::vector<Index> v(static_cast<std::size_t>(2 * limit + 3), 0);
    const Index offset = limit + 1;
    auto at = [&](std::vector<Index> &row, Index k) -> Index & {
        return row[static_cast<std::size_t>(k + offset)];
    };
    Index found = -1;
    for (Index d = 0; d <= limit && found < 0; ++d) {
        // k changes parity with each d, so the neighbours still hold the values of round d - 1 and
        // the row can be updated in place.
        for (Index k = -d; k <= d; k += 2) {
            Index x = (k == -d || (k != d && at(v, k - 1) < at(v, k + 1))) ? at(v, k + 1)
                                                                           : at(v, k - 1) + 1;
            Index y = x - k;
            while (x < n && y < m && equal(x, y)) {
                ++x;
                ++y;
            }
            at(v, k) = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        // The walk back needs the row of every round. At a limit of 1000 that is up to 1001 rows
        // of 2003 entries, so memory grows with the square of the limit.
        trace.push_back(v);
    }
    if (found < 0)
        return {};
    ok = true;
    std::string steps;
    Index x = n;
    Index y = m;
    for (Index d = found; d > 0; --d) {
        std::vector<Index> &previous = trace[static_cast<std::size_t>(d - 1)];
        const Index k = x - y;
        // Has to repeat the forward choice exactly, ties included, or the walk would leave the
        // path that was found.
        const bool down = k == -d || (k != d && at(previous, k - 1) < at(previous, k + 1));
        const Index previousK = down ? k + 1 : k - 1;
        const Index previousX = at(previous, previousK);
        const Index previousY = previousX - previousK;
        // The equal run came after the round's edit, so it is undone first, down to one step past
        // the previous point: in y for an added line, in x for a removed one.
        while (x > previousX + (down ? 0 : 1) && y > previousY + (down ? 1 : 0)) {
            steps.push_back('e');
            --x;
            --y;
        }
        steps.push_back(down ? 'a' : 'd');
        x = previousX;
        y = previousY;
    }
    while (x > 0 && y > 0) {
        steps.push_back('e');
        --x;
        --y;
    }
    return steps;
}

} // namespace

DeckComparison compareWithSaved(std::string_view savedBytes, const LineList &lines, LineEnd lineEnd,
                                std::size_t maxListed, std::size_t maxEdits)
{
    const std::vector<std::string_view> saved = savedRecords(savedBytes);
    // The list's lines by index without a copy; a deck of a million lines is
    // walked once here.
    std::vector<std::string_view> list;
    list.reserve(lines.count());
    for (const std::string_view line : lines)
        list.push_back(line);
    auto equal = [&](std::size_t s, std::size_t l) {
        const std::string_view line = list[l];
        const std::string_view record = saved[s];
        const std::string_view end = lineEndFor(line, lineEnd);
        // A saved last line without LF never matches, because the list side always has a line end.
        return record.size() == line.size() + end.size() &&
               record.compare(0, line.size(), line) == 0 && record.substr(line.size()) == end;
    };
    auto listText = [&](std::size_t l) {
        return std::string(list[l]).append(lineEndFor(list[l], lineEnd));
    };

    const std::size_t n = saved.size();
    const std::size_t m = list.size();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && equal(prefix, prefix))
        ++prefix;
    std::size_t suffix = 0;
    // Stops short of the prefix so that no line is matched twice: saved A, A against list A gives
    // prefix 1 and suffix 0, which leaves one removed line.
    while (suffix < n - prefix && suffix < m - prefix && equal(n - 1 - suffix, m - 1 - suffix))
        ++suffix;
    const std::size_t savedCount = n - prefix - suffix;
    const std::size_t listCount = m - prefix - suffix;

    DeckComparison result;
    auto addDifference = [&](LineDifference::Kind kind, std::size_t s, std::size_t l) {
        // Counted before the limit is checked, so the total covers the differences that are not
        // listed.
        ++result.total;
        if (result.differences.size() >= maxListed)
            return;
        LineDifference difference{kind, 0, 0, {}, {}};
        if (kind != LineDifference::Kind::Added) {
            difference.savedLine = s + 1;
            difference.savedText = std::string(saved[s]);
        }
        if (kind != LineDifference::Kind::Removed) {
            difference.listLine = l + 1;
            difference.listText = listText(l);
        }
        result.differences.push_back(std::move(difference));
    };
    // A run of removed and added lines: the first of each paired as changed.
    auto addHunk = [&](std::size_t s, std::size_t removed, std::size_t l, std::size_t added) {
        // With 3 removed and 5 added, this gives 3 changed lines and then 2 added ones.
        const std::size_t paired = std::min(removed, added);
        for (std::size_t i = 0; i < paired; ++i)
            addDifference(LineDifference::Kind::Changed, s + i, l + i);
        for (std::size_t i = paired; i < removed; ++i)
            addDifference(LineDifference::Kind::Removed, s + i, 0);
        for (std::size_t i = paired; i < added; ++i)
            addDifference(LineDifference::Kind::Added, 0, l + i);
    };

    // No search is needed here; with both counts 0 the hunk is empty and the result has no
    // differences.
    if (savedCount == 0 || listCount == 0) {
        addHunk(prefix, savedCount, prefix, listCount);
        return result;
    }
    bool ok = false;
    std::string steps = shortestEdits(
        static_cast<Index>(savedCount), static_cast<Index>(listCount),
        [&](Index s, Index l) {
            return equal(prefix + static_cast<std::size_t>(s),
                         prefix + static_cast<std::size_t>(l));
        },
        static_cast<Index>(maxEdits), ok);
    // A changed line costs two edits, one removal and one addition, so a limit of 1000 allows 500
    // changed lines.
    if (!ok) {
        result.approximate = true;
        addHunk(prefix, savedCount, prefix, listCount);
        return result;
    }
    std::reverse(steps.begin(), steps.end());
    std::size_t s = prefix;
    std::size_t l = prefix;
    std::size_t i = 0;
    while (i < steps.size()) {
        if (steps[i] == 'e') {
            ++s;
            ++l;
            ++i;
            continue;
        }
        std::size_t removed = 0;
        std::size_t added = 0;
        // Only the counts matter: between two equal lines the removed lines are consecutive, and
        // so are the added ones, whatever order the steps came in.
        for (; i < steps.size() && steps[i] != 'e'; ++i)
            ++(steps[i] == 'd' ? removed : added);
        addHunk(s, removed, l, added);
        s += removed;
        l += added;
    }
    return result;
}

std::string visibleLine(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size() + 4);
    const bool ended = !text.empty() && text.back() == '\n';
    if (ended)
        text.remove_suffix(1);
    for (const char c : text) {
        if (c == '\r')
            shown += "<CR>";
        else
            shown += c;
    }
    // Empty text also gets this mark, alone.
    if (!ended)
        shown += "<no line end>";
    return shown;
}

std::string differenceMarks(std::string_view a, std::string_view b)
{
    const std::size_t length = std::max(a.size(), b.size());
    std::string marks(length, ' ');
    bool any = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (i < a.size() && i < b.size() && a[i] == b[i])
            continue;
        marks[i] = '^';
        any = true;
    }
    if (!any)
        return {};
    // At least one mark is set here, so only the blanks after the last one go: "ABC" against
    // "AXCD" gives " ^ ^".
    marks.erase(marks.find_last_not_of(' ') + 1);
    return marks;
}
