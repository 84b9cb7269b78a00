#include "deck/EquationFile.h"

#include "deck/FileFingerprint.h"
#include "deck/FileOps.h"
#include "deck/LineList.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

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
    // Appended lines fill the last block back to back, so the list holds
    // no slack after a load.
    m_lines.append(line);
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

namespace {

// Cuts the deck's bytes into buffers of at most `size` bytes: `full` takes
// each full buffer (and leaves `buffer` empty), `whole` a line too long for
// a buffer; either stops the cutting by returning false.
template <typename Full, typename Whole>
bool cutIntoBuffers(const LineList &lines, LineEnd lineEnd, std::size_t size, std::string &buffer,
                    Full full, Whole whole)
{
    const std::string_view end = lineEndText(lineEnd);
    for (const std::string_view line : lines) {
        const std::string_view after = lineEndAfter(line, end);
        if (buffer.size() + line.size() + after.size() > size) {
            if (!buffer.empty() && !full(buffer))
                return false;
            // A line longer than the buffer goes out as it is.
            if (line.size() + after.size() > size) {
                if (!line.empty() && !whole(line))
                    return false;
                buffer += after;
                continue;
            }
        }
        buffer += line;
        buffer += after;
    }
    return buffer.empty() || full(buffer);
}

// The buffers on their way from the thread that fills them to the one that
// writes them, a few at most, and the emptied ones on their way back.
class BufferQueue
{
public:
    struct Piece
    {
        std::string buffer;
        std::string_view line; // a line too long for a buffer, when not empty
    };

    // The filler's side: false once the writer stopped.
    bool push(Piece piece)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_stopped || m_full.size() < kDepth; });
        if (m_stopped)
            return false;
        m_full.push_back(std::move(piece));
        m_ready.notify_one();
        return true;
    }
    // An emptied buffer to fill again, or a new one.
    std::string spare()
    {
        const std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return {};
        std::string buffer = std::move(m_spare.back());
        m_spare.pop_back();
        return buffer;
    }
    void finish(std::exception_ptr error = nullptr)
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = std::move(error);
        m_ready.notify_one();
    }

    // The writer's side: false at the end.
    bool pop(Piece &piece)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_finished || !m_full.empty(); });
        if (m_full.empty())
            return false;
        piece = std::move(m_full.front());
        m_full.pop_front();
        m_room.notify_one();
        return true;
    }
    void giveBack(std::string buffer)
    {
        buffer.clear();
        const std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(buffer));
    }
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_room.notify_one();
    }
    std::exception_ptr error()
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    static constexpr std::size_t kDepth = 2;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<Piece> m_full;
    std::vector<std::string> m_spare;
    bool m_finished = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

} // namespace

bool DeckContent::writeTo(const Sink &sink) const
{
    std::string buffer;
    buffer.reserve(m_bufferSize);
    const bool aside = m_filling == Filling::Aside ||
                       (m_filling == Filling::Auto && m_lines.count() >= kFillAsideLines);
    if (!aside) {
        return cutIntoBuffers(
            m_lines, m_lineEnd, m_bufferSize, buffer,
            [&sink](std::string &full) {
                const bool taken = sink(full);
                full.clear();
                return taken;
            },
            sink);
    }

    // The buffers are filled on a thread of their own while this one writes
    // the ones before: copying the lines and writing the bytes overlap. The
    // lines do not change meanwhile: the caller waits for the save.
    BufferQueue queue;
    std::thread filler([&] {
        try {
            std::string own = std::move(buffer);
            cutIntoBuffers(
                m_lines, m_lineEnd, m_bufferSize, own,
                [&](std::string &full) {
                    const bool taken = queue.push({std::move(full), {}});
                    full = queue.spare();
                    full.reserve(m_bufferSize);
                    return taken;
                },
                [&](std::string_view line) {
                    return queue.push({{}, line});
                });
            queue.finish();
        } catch (...) {
            queue.finish(std::current_exception());
        }
    });
    bool taken = true;
    try {
        BufferQueue::Piece piece;
        while (taken && queue.pop(piece)) {
            taken = sink(piece.line.empty() ? std::string_view(piece.buffer) : piece.line);
            queue.giveBack(std::move(piece.buffer));
        }
    } catch (...) {
        queue.stop();
        filler.join();
        throw;
    }
    queue.stop();
    filler.join();
    if (const std::exception_ptr error = queue.error())
        std::rethrow_exception(error);
    return taken;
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

ReadStatus loadDeckFile(const std::string &path, LoadedDeck &deck, std::size_t pieceSize)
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
