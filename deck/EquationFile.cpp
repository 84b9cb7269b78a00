#include "deck/EquationFile.h"

#include "deck/FileFingerprint.h"
#include "deck/LineList.h"
#include "deck/SaveFileOps.h"

#include <filesystem>
#include <new>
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

void DeckReader::addLine(std::string_view line)
{
    // A copy for the list as it stores lines today; with lines kept by view
    // the view is appended as it is.
    m_lines.append(std::string(line));
}

void DeckReader::take(std::string_view piece)
{
    while (!piece.empty()) {
        const std::size_t lf = piece.find('\n');
        if (lf == std::string_view::npos) {
            // The line goes on in the next piece; a CR at its end may yet
            // turn out to be part of a CR LF.
            m_partial += piece;
            return;
        }
        std::string_view line = piece.substr(0, lf);
        if (!m_partial.empty()) {
            m_partial += line;
            line = m_partial;
        }
        const bool crLf = !line.empty() && line.back() == '\r';
        if (crLf)
            line.remove_suffix(1);
        if (!m_sawLineEnd) {
            m_lineEnd = crLf ? LineEnd::CrLf : LineEnd::Lf;
            m_sawLineEnd = true;
        }
        addLine(line);
        m_partial.clear();
        piece.remove_prefix(lf + 1);
    }
}

void DeckReader::finish()
{
    // A last line without a line end; a CR in it is one of its bytes.
    if (!m_partial.empty())
        addLine(m_partial);
    m_partial = std::string();
}

namespace {

// A line that ends in CR needs CR LF after it: with a plain LF the load would
// take its CR for part of the line end and drop it.
std::string_view lineEndAfter(std::string_view line, std::string_view end)
{
    return !line.empty() && line.back() == '\r' ? std::string_view("\r\n") : end;
}

std::string_view lineEndText(LineEnd lineEnd)
{
    return lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
}

template <typename Lines> std::string joinLines(const Lines &lines, LineEnd lineEnd)
{
    const std::string_view end = lineEndText(lineEnd);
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

bool DeckContent::writeTo(const Sink &sink) const
{
    const std::string_view end = lineEndText(m_lineEnd);
    std::string buffer;
    buffer.reserve(m_bufferSize);
    auto flush = [&] {
        if (buffer.empty())
            return true;
        const bool taken = sink(buffer);
        buffer.clear();
        return taken;
    };
    for (const std::string_view line : m_lines) {
        const std::string_view after = lineEndAfter(line, end);
        if (buffer.size() + line.size() + after.size() > m_bufferSize) {
            if (!flush())
                return false;
            // A line longer than the buffer goes out as it is.
            if (line.size() + after.size() > m_bufferSize) {
                if (!line.empty() && !sink(line))
                    return false;
                buffer += after;
                continue;
            }
        }
        buffer += line;
        buffer += after;
    }
    return flush();
}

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

ReadStatus loadEquationFile(const std::string &path, LoadedDeck &deck, std::size_t pieceSize)
{
    LoadedDeck loaded;
    DeckReader reader(loaded.lines);
    ContentHasher hasher;
    // Opened for updating, as readEquationFile does.
    const fileops::ReadResult result =
        fileops::readRegularFileInPieces(path, true, pieceSize, [&](std::string_view piece) {
            hasher.update(piece);
            reader.take(piece);
        });
    if (result != fileops::ReadResult::Ok)
        return ReadStatus::CannotOpen;
    try {
        reader.finish();
    } catch (const std::bad_alloc &) {
        return ReadStatus::CannotOpen;
    }
    loaded.lineEnd = reader.lineEnd();
    loaded.hash = hasher.value();
    deck = std::move(loaded);
    return ReadStatus::Ok;
}
