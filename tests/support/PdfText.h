#pragma once

// Reads back the text of a PDF file that Qt's PDF writer made: the document's
// title, and each page's glyphs with their places, as the tests of printing
// need them where poppler's pdftotext is not at hand (a Windows build run
// under Wine). It reads what Qt writes (flate-compressed content, Type0 fonts
// with a ToUnicode map), not PDF files in general.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pdftext {

// A glyph in points, from the page's top left corner.
struct Glyph
{
    QChar character;
    double x = 0;
    double baseline = 0;
    double width = 0;
};

// A run of glyphs on one line with no space between them.
struct Word
{
    QString text;
    double xMin = 0;
    double xMax = 0;
    double baseline = 0;
};

struct Document
{
    QString title;
    std::vector<std::vector<Glyph>> pages;
};

// Nothing when the file cannot be read or is not what Qt writes.
std::optional<Document> read(const QString &path);

// A page's text as pdftotext gives it: a line for each baseline, the words
// of a line apart by one space.
QString pageText(const std::vector<Glyph> &page);

// The words of a page, or of every page, in the order they were drawn.
std::vector<Word> words(const std::vector<Glyph> &page);
std::vector<Word> words(const Document &document);

} // namespace pdftext
