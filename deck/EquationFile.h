#pragma once

#include <string>
#include <string_view>
#include <vector>

class LineList;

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

enum class ReadStatus { Ok, CannotOpen };

// Reads the whole equation file. The load opens it for reading and updating,
// so a file that exists but cannot be written counts as one that cannot be
// opened, as does a path too long for the platform, and so does anything
// but a regular file (a folder, a FIFO, a device).
ReadStatus readEquationFile(const std::string &path, std::string &bytes);
// Whether the load can open the file as readEquationFile does, without
// reading it.
bool canOpenEquationFile(const std::string &path);
