#include "deck/EquationFile.h"

#include "deck/LineList.h"
#include "deck/SaveFileOps.h"

#include <filesystem>
#include <system_error>

DeckText parseDeck(std::string_view bytes)
{
    DeckText deck;
    bool sawLineEnd = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            // A last line without a line end; a CR in it is one of its bytes.
            deck.lines.emplace_back(bytes.substr(start));
            break;
        }
        std::size_t end = lf;
        const bool crLf = end > start && bytes[end - 1] == '\r';
        if (crLf)
            --end;
        if (!sawLineEnd) {
            deck.lineEnd = crLf ? LineEnd::CrLf : LineEnd::Lf;
            sawLineEnd = true;
        }
        deck.lines.emplace_back(bytes.substr(start, end - start));
        start = lf + 1;
    }
    return deck;
}

namespace {

// A line that ends in CR needs CR LF after it: with a plain LF the load would
// take its CR for part of the line end and drop it.
std::string_view lineEndAfter(std::string_view line, std::string_view end)
{
    return !line.empty() && line.back() == '\r' ? std::string_view("\r\n") : end;
}

template <typename Lines> std::string joinLines(const Lines &lines, LineEnd lineEnd)
{
    const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    std::size_t size = 0;
    for (const std::string_view line : lines)
        size += line.size() + lineEndAfter(line, end).size();

    std::string bytes;
    bytes.reserve(size);
    for (const std::string_view line : lines) {
        bytes += line;
        bytes += lineEndAfter(line, end);
    }
    return bytes;
}

} // namespace

std::string serializeDeck(const std::vector<std::string> &lines, LineEnd lineEnd)
{
    return joinLines(lines, lineEnd);
}

std::string serializeDeck(const LineList &lines, LineEnd lineEnd)
{
    return joinLines(lines, lineEnd);
}

bool canOpenEquationFile(const std::string &path)
{
    return fileops::openRegularFile(path, true) == fileops::ReadResult::Ok;
}

ReadStatus readEquationFile(const std::string &path, std::string &bytes)
{
    // Opened for updating as well as reading: a file the user may not write
    // is refused here rather than at the save. Only a regular file is read,
    // so a FIFO does not hang the load and a device is not read forever.
    return fileops::readRegularFile(path, bytes, true) == fileops::ReadResult::Ok
               ? ReadStatus::Ok
               : ReadStatus::CannotOpen;
}
