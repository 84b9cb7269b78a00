#include "editor/Symbols.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kPieceMax = 127;
constexpr std::size_t kSymbolMax = 8;
constexpr char kCommentMark = ';';

bool lessIgnoringCase(const std::string &a, const std::string &b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

// The file as text mode reads it: CR LF becomes LF before the reads count
// characters, so a CR never takes a place in a piece of 127.
std::string withLfLineEnds(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            text += bytes[i];
    }
    return text;
}

} // namespace

std::vector<std::string> parseSymbols(std::string_view fileBytes)
{
    const std::string text = withLfLineEnds(fileBytes);
    const std::string_view bytes = text;
    std::vector<std::string> entries;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // One read: up to and including the next line end, at most 127 characters.
        const std::size_t lineEnd = bytes.find('\n', at);
        const std::size_t available = std::min(kPieceMax, bytes.size() - at);
        std::size_t length = available;
        bool hasLineEnd = false;
        if (lineEnd != std::string_view::npos && lineEnd - at < available) {
            length = lineEnd - at;
            hasLineEnd = true;
        }
        std::string piece(bytes.substr(at, length));
        at += length + (hasLineEnd ? 1 : 0);
        if (!piece.empty() && piece.front() == kCommentMark)
            continue;
        entries.push_back(std::move(piece));
    }
    std::stable_sort(entries.begin(), entries.end(), lessIgnoringCase);
    return entries;
}

std::string symbolOf(std::string_view entry)
{
    const std::string_view head = entry.substr(0, kSymbolMax);
    return std::string(head.substr(0, head.find(' ')));
}
