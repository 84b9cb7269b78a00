#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Symbols list: one entry per line of the symbols file but for comment
// lines (";" first), read in pieces of at most 127 characters as the list
// always has, kept in alphabetical order without regard to letter case
// (entries that compare equal keep their file order).
std::vector<std::string> parseSymbols(std::string_view fileBytes);

// The symbol an entry inserts: at most its first eight characters, up to the
// first blank among them.
std::string symbolOf(std::string_view entry);
