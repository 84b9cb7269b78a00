#include "tools/DeckPrinter.h"

#include "deck/FileOps.h"
#include "tools/FixedPitchFamily.h"
#include "tools/PrintLayout.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// Where "Courier New" is not installed, a face with the same widths, else
// another fixed-pitch one: the deck's columns line up on paper as they do in
// the file.
QString printerFamily()
{
    const QString family =
        installedFixedPitchFamily({"Courier New", "Liberation Mono", "Nimbus Mono PS", "Cousine",
                                   "Consolas", "Lucida Console", "DejaVu Sans Mono"});
    return family.isEmpty() ? QStringLiteral("Courier New") : family;
}

// "Courier New" with a cell height of H and an average character width of W
// device units, as the font mapper of the host's platform makes it: the em is
// scaled so that ascent and descent fill H, and the glyphs are stretched so
// that each character advances by W.
QFont printerFont(const FontCells &cells, QPaintDevice *device)
{
    QFont font(printerFamily());
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setPixelSize(std::max(1, cells.height));

    const qreal height = QFontMetricsF(font, device).height();
    if (height > 0)
        font.setPixelSize(std::max(1, qRound(cells.height * cells.height / height)));

    // Stretch is whole percents, so the width is met to within half a percent.
    const qreal natural = QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('0'));
    if (natural > 0)
        font.setStretch(std::clamp(qRound(100.0 * cells.width / natural), 1, 4000));
    return font;
}

// A deck that became a folder, a FIFO or a device, or that fails while it
// is read, is not printed, as a missing one is not.
bool readFile(const std::string &path, std::string &bytes)
{
    return fileops::readRegularFile(path, bytes) == fileops::ReadResult::Ok;
}

// Gives up a job under way. A printer that cannot abort gets the pages drawn
// so far as an ended job; an incomplete PDF file is then removed.
void cancelJob(QPrinter &printer, QPainter &painter)
{
    if (printer.abort()) {
        if (painter.isActive())
            painter.end();
        return;
    }
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

} // namespace

int printDeckFile(QPrinter &printer, const std::string &path, const PrintProgress &progress)
{
    std::string bytes;
    if (!readFile(path, bytes))
        return kFileNotRead;

    // The file is printed whole: a page range, a current page or a
    // selection left in the printer is dropped.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);

    const int pageWidth = qRound(printer.paperRect(QPrinter::DevicePixel).width());
    const int orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                                ? kOrientationLandscape
                                : kOrientationPortrait;
    const FontCells cells = fontCells(pageWidth, true, orientation);
    const QFont font = printerFont(cells, &printer);
    const QFontMetrics metrics(font, &printer);
    const int lineStep = metrics.height() + metrics.leading();

    // A printer that makes the copies itself gets one set.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    const std::vector<PrintPage> pages = layoutPages(bytes, copies, cells.width, lineStep);
    if (std::all_of(pages.begin(), pages.end(),
                    [](const PrintPage &page) { return page.lines.empty(); }))
        return kPrinted;
    const int pageCount = static_cast<int>(std::count_if(
        pages.begin(), pages.end(), [](const PrintPage &page) { return !page.lines.empty(); }));

    printer.setDocName(QString::fromStdString(path));
    QPainter painter;
    if (!painter.begin(&printer))
        return kPrinterNotOpened;
    painter.setFont(font);
    int pagesDone = 0;
    for (const PrintPage &page : pages) {
        if (page.lines.empty())
            continue;
        if (pagesDone > 0)
            printer.newPage();
        // Positions give the top of the cell; text is drawn from its baseline.
        for (const PrintedLine &line : page.lines)
            painter.drawText(
                QPointF(line.x, line.y + metrics.ascent()),
                QString::fromLatin1(line.text.data(), static_cast<qsizetype>(line.text.size())));
        ++pagesDone;
        if (progress && !progress(pagesDone, pageCount)) {
            cancelJob(printer, painter);
            return kPrintCancelled;
        }
    }
    painter.end();
    return kPrinted;
}
