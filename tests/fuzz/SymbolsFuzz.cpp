// A symbols file read into the Symbols list, and the symbol of each entry.
//
// Properties of the entries:
// - none is longer than 127 characters, none holds a line feed, none starts
//   with ";" (comment lines are skipped);
// - each is a piece of the file, and together they hold no more bytes than
//   the file;
// - they are in order without regard to letter case;
// - CR LF line ends read as LF ends do, as the platform's text mode reads them
//   (checked where replacing them leaves no CR LF behind).
// Properties of a symbol:
// - at most eight characters, no blank, the start of its entry;
// - it stops only at the eighth character, at the entry's end or at a blank.

#include "tests/fuzz/FuzzCheck.h"

#include "editor/Symbols.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kEntryMax = 127;
constexpr std::size_t kSymbolMax = 8;

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool lessIgnoringCase(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(lowered(x)) < static_cast<unsigned char>(lowered(y));
    });
}

std::string withLfLineEnds(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    }
    return text;
}

void checkSymbol(const std::string &entry)
{
    const std::string symbol = symbolOf(entry);
    FUZZ_CHECK(symbol.size() <= kSymbolMax);
    FUZZ_CHECK(symbol.find(' ') == std::string::npos);
    FUZZ_CHECK(entry.compare(0, symbol.size(), symbol) == 0);
    FUZZ_CHECK(symbol.size() == kSymbolMax || symbol.size() == entry.size() ||
               entry[symbol.size()] == ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> entries = parseSymbols(bytes);

    std::size_t entryBytes = 0;
    for (const std::string &entry : entries) {
        FUZZ_CHECK(entry.size() <= kEntryMax);
        FUZZ_CHECK(entry.find('\n') == std::string::npos);
        FUZZ_CHECK(entry.empty() || entry.front() != ';');
        FUZZ_CHECK(bytes.find(entry) != std::string_view::npos);
        entryBytes += entry.size();
        checkSymbol(entry);
    }
    FUZZ_CHECK(entryBytes <= bytes.size());
    FUZZ_CHECK(std::is_sorted(entries.begin(), entries.end(), lessIgnoringCase));
    // Text mode replaces CR LF once: "A\r\r\n" reads as the line "A\r",
    // which a file of LF ends cannot hold, so such files are left out here.
    const std::string lfEnds = withLfLineEnds(bytes);
    if (lfEnds.find("\r\n") == std::string::npos)
        FUZZ_CHECK(parseSymbols(lfEnds) == entries);
    return 0;
}
