#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

// A line of `length` blanks with each text placed from its column, counted
// from 1, so expected lines read like the card layout.
inline std::string cardText(std::size_t length,
                            std::initializer_list<std::pair<std::size_t, std::string_view>> texts)
{
    std::string line(length, ' ');
    for (const auto &[column, text] : texts)
        line.replace(column - 1, text.size(), text);
    return line;
}

// A whole item line, as Apply writes it: 95 columns.
inline std::string card(std::initializer_list<std::pair<std::size_t, std::string_view>> texts)
{
    return cardText(95, texts);
}

// `text` cut or filled with blanks to `width`.
inline std::string padded(std::string text, std::size_t width)
{
    text.resize(width, ' ');
    return text;
}

} // namespace testsupport
