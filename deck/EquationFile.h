#pragma once

#include "deck/ContentSource.h"
#include "deck/LineList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing the deck as bytes. The deck is single-byte text; every
// byte value survives a load and a save.
// The master copy the save writes beside the deck, in LineSizeEqnDir; the
// host's compiler reads it.
inline constexpr const char *kMasterFileName = "LINSZEQN.DAT";

enum class LineEnd { Lf, CrLf };

struct DeckText
{
    std::vector<std::string> lines; // without their line ends
    LineEnd lineEnd = LineEnd::Lf;  // CR LF when the first line end was CR LF
};

// A line ends at LF or at CR LF (the CR is not part of the line). A last line
// without a line end is taken as it is; an empty text gives no lines.
DeckText parseDeck(std::string_view bytes);

// Every line followed by one line end; a line ending in CR is followed by
// CR LF whatever the deck's line end, so that it reads back whole.
std::string serializeDeck(const std::vector<std::string> &lines, LineEnd lineEnd);
std::string serializeDeck(const LineList &lines, LineEnd lineEnd);

// Cuts the deck's bytes into lines as they arrive, in pieces of any size,
// by the rules of parseDeck: the lines are the same however the bytes are
// cut, a CR LF split between two pieces included.
class DeckReader
{
public:
    explicit DeckReader(LineList &lines) : m_lines(lines) {}
    void take(std::string_view piece);
    // After the last piece: a last line without a line end is added.
    void finish();
    LineEnd lineEnd() const { return m_lineEnd; }

private:
    void addLine(std::string_view line);

    LineList &m_lines;
    std::string m_partial; // the start of a line whose end has not come yet
    bool m_sawLineEnd = false;
    LineEnd m_lineEnd = LineEnd::Lf;
};

// The deck's bytes as serializeDeck gives them, handed out a buffer of at
// most `bufferSize` bytes at a time (a line too long for it on its own, its
// line end following), so a save never builds the whole deck's bytes.
class DeckContent final : public ContentSource
{
public:
    static constexpr std::size_t kBufferSize = std::size_t(1) << 20;
    // Where the buffers are filled: on the writing thread, or on a thread
    // of their own while the writing thread writes the ones before (Auto:
    // aside from kFillAsideLines lines on, where the overlap pays for the
    // thread).
    enum class Filling { Auto, Inline, Aside };
    static constexpr std::size_t kFillAsideLines = 20000;

    DeckContent(const LineList &lines, LineEnd lineEnd, std::size_t bufferSize = kBufferSize,
                Filling filling = Filling::Auto)
        : m_lines(lines), m_lineEnd(lineEnd), m_bufferSize(bufferSize > 0 ? bufferSize : 1),
          m_filling(filling)
    {
    }
    // The lines must not change until it returns.
    bool writeTo(const Sink &sink) const override;

private:
    const LineList &m_lines;
    LineEnd m_lineEnd;
    std::size_t m_bufferSize;
    Filling m_filling;
};

enum class ReadStatus { Ok, CannotOpen };

// Reads the whole equation file. The load opens it for reading and updating,
// so a file that exists but cannot be written counts as one that cannot be
// opened, as does a path too long for the platform, and so does anything
// but a regular file (a folder, a FIFO, a device).
ReadStatus readEquationFile(const std::string &path, std::string &bytes);
// Whether the load can open the file as readEquationFile does, without
// reading it.
bool canOpenEquationFile(const std::string &path);

// A deck as the load reads it, with the hash (contentHash) of its bytes.
struct LoadedDeck
{
    LineList lines;
    LineEnd lineEnd = LineEnd::Lf;
    std::uint64_t hash = 0;
};

// The load: opens the equation file as readEquationFile does and reads it
// `pieceSize` bytes at a time, cutting each piece into lines and hashing it
// as it comes, so the file's bytes are never held whole beside its lines.
// `deck` is left as it was when the file cannot be read.
inline constexpr std::size_t kLoadPieceSize = std::size_t(1) << 20;
ReadStatus loadDeckFile(const std::string &path, LoadedDeck &deck,
                        std::size_t pieceSize = kLoadPieceSize);
