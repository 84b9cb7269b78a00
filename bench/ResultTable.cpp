/*
 * Judges each row against its goal and lays the rows out as fixed-width text. A row's ratio and
 * verdict are worked out from its fields whenever they are asked for, so nothing has to be kept in
 * step. The printed table and the failure count both rest on the same verdict.
 */
#include "bench/ResultTable.h"

#include <cstdio>

namespace {

// The size picks the decimals before rounding: 123.4 gives "123", 12.34 gives "12.3", 1.234 gives
// "1.23" and 0.0123 gives "0.012".
std::string number(double value)
{
    char text[32];
    if (value >= 100.0)
        std::snprintf(text, sizeof text, "%.0f", value);
    else if (value >= 10.0)
        std::snprintf(text, sizeof text, "%.1f", value);
    else if (value >= 0.1)
        std::snprintf(text, sizeof text, "%.2f", value);
    else
        std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Text wider than its column is kept whole and pushes the rest of the row to the right.
std::string padded(const std::string &text, std::size_t width, bool right = false)
{
    if (text.size() >= width)
        return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

std::string goalText(const ResultRow &row)
{
    switch (row.goal) {
    case ResultRow::Goal::RatioAtMost:
        return "<= " + number(row.limit) + "x";
    case ResultRow::Goal::AbsoluteBelow:
        return "< " + number(row.limit) + " " + row.unit;
    case ResultRow::Goal::RatioPlusBase:
        return "<= " + number(row.limit) + "x+" + number(row.base) + row.unit;
    case ResultRow::Goal::BelowAndRatioAtMost:
        return "< " + number(row.base) + " " + row.unit + ", <= " + number(row.limit) + "x";
    case ResultRow::Goal::Info:
        break;
    }
    return {};
}

} // namespace

// Uses `judged` before `figure`, so a row can show a median of 22 beside a reference of 20 and
// still give 1.30x when `judged` is 26. A missing or non-positive reference gives no ratio.
std::optional<double> ResultRow::ratio() const
{
    if (!reference || *reference <= 0.0)
        return std::nullopt;
    return judged.value_or(figure) / *reference;
}

std::optional<bool> ResultRow::met() const
{
    switch (goal) {
    case Goal::RatioAtMost:
        if (const std::optional<double> r = ratio())
            return *r <= limit;
        // Without a ratio the goal counts as missed, not as absent, so the row adds to the
        // failures.
        return false;
    case Goal::AbsoluteBelow:
        return judged.value_or(figure) < limit;
    case Goal::RatioPlusBase:
        // With limit 1.1, base 1 and a reference of 10, the figure may reach 12.
        return reference && judged.value_or(figure) <= limit * *reference + base;
    case Goal::BelowAndRatioAtMost: {
        const std::optional<double> r = ratio();
        return r && judged.value_or(figure) < base && *r <= limit;
    }
    case Goal::Info:
        break;
    }
    return std::nullopt;
}

std::string ResultTable::text() const
{
    static constexpr std::size_t kWidths[] = {42, 9, 11, 11, 11, 8, 20, 7};
    const char *headings[] = {"Measure",   "Lines", "Figure", "+redraw",
                              "Reference", "Ratio", "Goal",   "Met"};
    std::string out;
    auto cell = [&](std::size_t column, const std::string &text) {
        out += padded(text, kWidths[column], column >= 1 && column <= 5);
        out += column + 1 < std::size(kWidths) ? "  " : "";
    };
    for (std::size_t i = 0; i < std::size(kWidths); ++i)
        cell(i, headings[i]);
    out += '\n';
    std::size_t total = 0;
    for (std::size_t width : kWidths)
        total += width + 2;
    // The last column has no gap after it, so its two spaces come off: 135 - 2 = 133 dashes.
    const std::string rule(total - 2, '-');
    out += rule + '\n';

    for (const ResultRow &row : m_rows) {
        // An empty measure marks a separator. Its goal stays Info, so it has no verdict and never
        // counts as a failure.
        if (row.measure.empty()) {
            out += rule + '\n';
            continue;
        }
        const std::string unit = " " + row.unit;
        cell(0, row.measure);
        cell(1, row.lines);
        cell(2, number(row.figure) + unit);
        cell(3, row.extra ? number(*row.extra) + unit : "");
        cell(4, row.reference ? number(*row.reference) + unit : "");
        const std::optional<double> r = row.ratio();
        cell(5, r ? number(*r) + "x" : "");
        cell(6, goalText(row));
        const std::optional<bool> met = row.met();
        cell(7, met ? (*met ? "yes" : "NO") : "");
        // Padding of empty or short last cells is trimmed; the newline before the row stops the
        // loop.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
    }
    return out;
}

int ResultTable::failures() const
{
    int count = 0;
    for (const ResultRow &row : m_rows) {
        const std::optional<bool> met = row.met();
        if (met && !*met)
            ++count;
    }
    return count;
}
