#include "deck/CardLine.h"

#include <climits>

namespace card {

std::string_view field(std::string_view line, Columns columns)
{
    const std::size_t start = columns.first - 1;
    if (start >= line.size())
        return {};
    return line.substr(start, columns.width);
}

namespace {

// The blanks the C library skips before a number.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int readInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Accumulate in a wider type and stop growing once past the int range,
    // so a long run of digits clamps instead of overflowing.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= kLimit)
            value = value * 10 + (text[i] - '0');
    }

    if (negative)
        return value >= kLimit ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

} // namespace card
