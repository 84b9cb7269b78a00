#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds equation decks of any size that look like the ones engineers keep:
// comment blocks between items, each item a descriptor line, one to four
// equation lines and up to three continuation lines, L and D items mixed.
// The same size and seed always give the same bytes.
struct GeneratedDeck
{
    std::vector<std::string> lines;
    std::string bytes; // every line ended by LF
};

GeneratedDeck generateDeck(std::size_t lineCount, std::uint64_t seed = 1);

// Writes `bytes` to `path`; false when the file could not be written whole.
bool writeBytes(const std::string &path, const std::string &bytes);
