#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the lines of a printed deck go. Everything here is in the printer's
// device units and depends only on the page width, the orientation, the
// font's line step and the bytes of the file.

// Orientation values of the printer's device settings.
inline constexpr int kOrientationPortrait = 1;
inline constexpr int kOrientationLandscape = 2;

// Character cells across the full page width.
inline constexpr int kCellsNoSettings = 138;
inline constexpr int kCellsLandscape = 140;
inline constexpr int kCellsPortrait = 92;

inline constexpr std::size_t kPrintPieceMax = 133; // characters taken per read, line end included
inline constexpr int kLinesPerPage = 61;
inline constexpr int kTopMarginSteps = 4; // later pages begin this many line steps down
inline constexpr int kLeftMarginCells = 4;

struct FontCells
{
    int width = 0;  // average character width W
    int height = 0; // cell height H, 1.6 W

    bool operator==(const FontCells &) const = default;
};

// The font's cells for a page `pageWidth` wide. Without device settings the
// orientation is not known and a width between the two is used.
FontCells fontCells(int pageWidth, bool hasSettings, int orientation);

// The file cut as the printer reads it: at most 133 characters at a time, the
// line end counting as one character (LF, or CR LF as a text stream gives it).
// A line of up to 132 characters is one piece; a longer one gives several,
// and one of exactly 133 is followed by an empty piece for its line end.
// Pieces are returned without their line ends.
std::vector<std::string> printPieces(std::string_view bytes);

// A piece placed on its page. Its text is a view into the bytes laid out,
// so a deck of a million lines is laid out without a copy of each.
struct PrintedLine
{
    int x = 0;
    int y = 0; // top of the line's cell
    std::string_view text;

    bool operator==(const PrintedLine &) const = default;
};

struct PrintPage
{
    std::vector<PrintedLine> lines; // empty for a page that received no line
};

// Every page the job begins, in order: the first page at the start, a new one
// after each 61st line of a page and after each copy. Every copy starts on a
// new page, so a copy whose line count is a multiple of 61 leaves a page
// without lines behind it, and the last page is always without lines.
// The first line of the job stands at the top (y = 0); the first line of
// every later page stands four line steps down. The pages' texts point into
// `bytes`, which must outlive them.
std::vector<PrintPage> layoutPages(std::string_view bytes, int copies, int charWidth, int lineStep);
// A string that dies with the call would leave the pages pointing nowhere.
template <std::same_as<std::string> Bytes>
std::vector<PrintPage> layoutPages(Bytes &&bytes, int copies, int charWidth, int lineStep) = delete;
