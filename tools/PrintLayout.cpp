/*
 * Turns a file's bytes into positioned lines: pieceViews cuts them into views, and layoutPages
 * walks those pieces once per copy, moving y down by the line step and opening a page when one is
 * full. fontCells derives the character size from the page width, and that width in turn sets the
 * left margin.
 */
#include "tools/PrintLayout.h"

FontCells fontCells(int pageWidth, bool hasSettings, int orientation)
{
    int cells = kCellsNoSettings;
    if (hasSettings)
        cells = orientation == kOrientationLandscape ? kCellsLandscape : kCellsPortrait;
    FontCells font;
    // Whole units only: a portrait page 4800 wide gives 4800 / 92 = 52, and 1.6 * 52 = 83.2
    // becomes a height of 83.
    font.width = pageWidth / cells;
    font.height = static_cast<int>(1.6 * font.width);
    return font;
}

namespace {

// The pieces as views into `bytes`: a piece never spans a line end, so each
// is one run of the file's bytes.
std::vector<std::string_view> pieceViews(std::string_view bytes)
{
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        std::size_t taken = 0;
        while (pos < bytes.size() && taken < kPrintPieceMax) {
            if (bytes[pos] == '\n') {
                ++pos;
                break;
            }
            // A CR without an LF after it stays in the text and counts toward the limit.
            if (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') {
                pos += 2;
                break;
            }
            ++pos;
            ++taken;
        }
        pieces.push_back(bytes.substr(start, taken));
    }
    return pieces;
}

} // namespace

std::vector<std::string> printPieces(std::string_view bytes)
{
    const std::vector<std::string_view> views = pieceViews(bytes);
    return {views.begin(), views.end()};
}

std::vector<PrintPage> layoutPages(std::string_view bytes, int copies, int charWidth, int lineStep)
{
    const std::vector<std::string_view> pieces = pieceViews(bytes);
    const int x = kLeftMarginCells * charWidth;
    const int topOfLaterPage = kTopMarginSteps * lineStep;

    std::vector<PrintPage> pages(1);
    int n = 0;
    int y = 0;
    for (int copy = 1; copy <= copies; ++copy) {
        // The page for this copy was already opened when the previous one ended, so only the
        // counters restart.
        if (copy > 1) {
            n = 0;
            y = topOfLaterPage;
        }
        for (const std::string_view piece : pieces) {
            pages.back().lines.push_back({x, y, piece});
            y += lineStep;
            ++n;
            if (n >= kLinesPerPage) {
                pages.emplace_back();
                n = 0;
                y = topOfLaterPage;
            }
        }
        pages.emplace_back();
    }
    return pages;
}
