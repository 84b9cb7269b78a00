/*
 * Prints small decks through printDeckFile into a PDF file in a temporary folder, then reads the
 * file back to see what landed on which page and where. Decks are made of numbered labels, so page
 * breaks, copies and lost lines show up as differences between label lists. The reading helpers
 * open the PDF anew at each call, so they must come after the print they check.
 */
#include "tools/DeckPrinter.h"
#include "tools/PrintLayout.h"

#include "tests/support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Prints into a PDF file and reads it back.
class DeckPrinterTest : public testing::Test
{
protected:
    // Paper and orientation are set here so that the results do not follow the machine's default
    // paper. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(pdfPath());
        m_printer.setPageSize(QPageSize(QPageSize::A4));
        m_printer.setPageOrientation(QPageLayout::Portrait);
    }

    QString pdfPath() const { return m_dir.filePath(QStringLiteral("deck.pdf")); }

    std::string writeDeck(const std::string &bytes) const
    {
        std::string path =
            QFile::encodeName(m_dir.filePath(QStringLiteral("EQN 1.DAT"))).toStdString();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone reads it. Binary mode keeps each "\n" a single byte on Windows
        // too.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    pdftext::Document printed() const
    {
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing PDF is noted
        // as a failure and an empty document lets the test run on.
        std::optional<pdftext::Document> document = pdftext::read(pdfPath());
        EXPECT_TRUE(document.has_value()) << "no PDF to read";
        return document.value_or(pdftext::Document{});
    }

    // The deck's line labels on each page, in reading order.
    std::vector<QStringList> labelsByPage() const
    {
        std::vector<QStringList> pages;
        const QRegularExpression label(QStringLiteral("LINE\\d\\d\\d"));
        // The loop binds directly to a member of the returned document, which keeps the whole
        // temporary alive until the loop ends.
        for (const std::vector<pdftext::Glyph> &page : printed().pages) {
            QStringList labels;
            for (const QRegularExpressionMatch &m : label.globalMatch(pdftext::pageText(page)))
                labels << m.captured();
            // A page without labels still adds an empty list, so a stray blank page makes the
            // comparison fail.
            pages.push_back(labels);
        }
        return pages;
    }

    // Declared before the printer, so the folder is removed only after the printer is gone.
    QTemporaryDir m_dir;
    QPrinter m_printer{QPrinter::HighResolution};
};

// Gives the first word with exactly this text. A missing word fails the test but returns a word at
// zero, so the position checks that follow fail as well.
pdftext::Word wordOf(const std::vector<pdftext::Word> &words, const QString &text)
{
    for (const pdftext::Word &word : words)
        if (word.text == text)
            return word;
    ADD_FAILURE() << "not printed: " << text.toStdString();
    return {};
}

// Each line is ten bytes up to 999: a count of 2 gives "LINE001 X\nLINE002 X\n". The label search
// wants three digits.
std::string labelledLines(int count)
{
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "LINE%03d", i);
        bytes += std::string(label) + " X\n";
    }
    return bytes;
}

// Builds the expected labels with both ends included, padded to three digits: labels(9, 10) is
// LINE009, LINE010.
QStringList labels(int first, int last)
{
    QStringList result;
    for (int i = first; i <= last; ++i)
        result << QStringLiteral("LINE%1").arg(i, 3, 10, QLatin1Char('0'));
    return result;
}

TEST_F(DeckPrinterTest, SixtyOneLinesToAPage)
{
    const std::string deck = writeDeck(labelledLines(70));
    ASSERT_EQ(printDeckFile(m_printer, deck), 0);
    // 70 lines fill one page of 61 and leave 9 for the second.
    EXPECT_EQ(labelsByPage(), (std::vector<QStringList>{labels(1, 61), labels(62, 70)}));
    // The job is named after the file.
    EXPECT_EQ(printed().title, QString::fromStdString(deck));
}

TEST_F(DeckPrinterTest, CopiesThePrinterCannotMakeArePrintedOnePerSet)
{
    // With such a printer the pages would not be repeated by the code under test, so the
    // expectation below would not apply.
    if (m_printer.supportsMultipleCopies())
        GTEST_SKIP() << "this printer makes copies itself";
    m_printer.setCopyCount(2);
    ASSERT_EQ(printDeckFile(m_printer, writeDeck(labelledLines(10))), 0);
    // The ten lines fit one page, so two copies give two pages with the same labels.
    EXPECT_EQ(labelsByPage(), (std::vector<QStringList>{labels(1, 10), labels(1, 10)}));
}

TEST_F(DeckPrinterTest, BytesPrintAsLatin1AndTheLastLineNeedsNoLineEnd)
{
    // The byte E9 is U+00E9 in Latin-1, while alone it is not valid UTF-8, so a wrong decoding
    // would show. The hex escape ends at the backslash; a hex digit right after it would be read
    // as part of it.
    ASSERT_EQ(printDeckFile(m_printer, writeDeck("LINE001 caf\xe9\nLINE002 end")), 0);
    // at() throws when no page was read, which fails the test instead of reading past the end.
    const QString text = pdftext::pageText(printed().pages.at(0));
    EXPECT_TRUE(text.contains(QStringLiteral("LINE001 caf\u00e9"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LINE002 end"))) << text.toStdString();
}

TEST_F(DeckPrinterTest, EmptyFileStartsNoJob)
{
    // An empty deck counts as success, unlike a missing one, so only the absent PDF shows that no
    // job was started.
    EXPECT_EQ(printDeckFile(m_printer, writeDeck("")), 0);
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(DeckPrinterTest, MissingFilePrintsNothing)
{
    EXPECT_EQ(
        printDeckFile(m_printer,
                      QFile::encodeName(m_dir.filePath(QStringLiteral("none.DAT"))).toStdString()),
        kFileNotRead);
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

// The dialog may hand back a page range; the file is printed whole all the
// same, and the printer is left set for the whole of it.
TEST_F(DeckPrinterTest, PageRangeInThePrinterIsDropped)
{
    // The range asks for page 2 alone, yet 130 lines must give all three pages: 61, 61 and 8.
    m_printer.setPrintRange(QPrinter::PageRange);
    m_printer.setFromTo(2, 2);
    ASSERT_EQ(printDeckFile(m_printer, writeDeck(labelledLines(130))), kPrinted);
    EXPECT_EQ(labelsByPage(),
              (std::vector<QStringList>{labels(1, 61), labels(62, 122), labels(123, 130)}));
    EXPECT_EQ(m_printer.printRange(), QPrinter::AllPages);
    // Zero for both ends is how QPrinter says that no range is set.
    EXPECT_EQ(m_printer.fromPage(), 0);
    EXPECT_EQ(m_printer.toPage(), 0);
}

TEST_F(DeckPrinterTest, ProgressIsToldEveryPageAndCanCancel)
{
    std::vector<std::pair<int, int>> told;
    ASSERT_EQ(printDeckFile(m_printer, writeDeck(labelledLines(130)),
                            [&](int done, int count) {
                                told.emplace_back(done, count);
                                return true;
                            }),
              kPrinted);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_TRUE(QFile::exists(pdfPath()));
    // The first job's file has to go, or the last check could not tell it from one left by the
    // cancelled job.
    ASSERT_TRUE(QFile::remove(pdfPath()));

    told.clear();
    EXPECT_EQ(printDeckFile(m_printer, writeDeck(labelledLines(130)),
                            [&](int done, int count) {
                                told.emplace_back(done, count);
                                // The answer is true for page 1 and false for page 2, so the job
                                // stops there and no call for page 3 comes.
                                return done < 2;
                            }),
              kPrintCancelled);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    EXPECT_FALSE(QFile::exists(pdfPath())) << "a cancelled job left an incomplete file";
}

TEST_F(DeckPrinterTest, PrinterThatCannotBeOpenedPrintsNothing)
{
    // The folder in this path does not exist, so the PDF cannot be created.
    m_printer.setOutputFileName(m_dir.filePath(QStringLiteral("no folder/deck.pdf")));
    EXPECT_EQ(printDeckFile(m_printer, writeDeck(labelledLines(3))), kPrinterNotOpened);
}

class DeckPrinterGeometryTest : public DeckPrinterTest,
                                public testing::WithParamInterface<QPageLayout::Orientation>
{
};

// Characters advance by W, lines by about H, and the text starts four cells
// in from the printable area's left edge.
TEST_P(DeckPrinterGeometryTest, FontIsSizedFromThePageWidth)
{
    // SetUp has already chosen portrait; this replaces it before anything is printed or measured.
    m_printer.setPageOrientation(GetParam());
    const std::string wide(40, 'M');
    // The first line is swapped for one with 40 M's, and substr drops the old "LINE001 X\n",
    // leaving LINE002 to LINE061. The deck keeps 61 lines, so LINE061 is the last line of a full
    // page.
    const std::string deck =
        "LINE001 " + wide + "\n" + labelledLines(61).substr(std::string("LINE001 X\n").size());
    ASSERT_EQ(printDeckFile(m_printer, writeDeck(deck)), 0);

    // The cells are worked out from the full paper width, while the left edge below comes from the
    // printable area.
    const int pageWidth = qRound(m_printer.paperRect(QPrinter::DevicePixel).width());
    const int orientation =
        GetParam() == QPageLayout::Landscape ? kOrientationLandscape : kOrientationPortrait;
    const FontCells cells = fontCells(pageWidth, true, orientation);
    // Turns device pixels into points, 72 to the inch: at 1200 dots per inch a pixel is 0.06
    // points.
    const double points = 72.0 / m_printer.resolution();
    const double left = m_printer.pageRect(QPrinter::DevicePixel).x();

    const std::vector<pdftext::Word> found = pdftext::words(printed());
    const pdftext::Word first = wordOf(found, QStringLiteral("LINE001"));
    const pdftext::Word wideWord = wordOf(found, QString::fromStdString(wide));
    const pdftext::Word lastOfPage = wordOf(found, QStringLiteral("LINE061"));
    // Stretch comes in whole percents.
    const double widthTolerance = 0.005 * 40 * cells.width * points;
    EXPECT_NEAR(first.xMin, (left + 4 * cells.width) * points, 0.5);
    // The label's seven characters and the blank after it put the wide word 8 cells further on.
    // Rounding to a whole percent is off by at most half a percent, hence the 0.005 in the
    // tolerance, taken over 40 cells.
    EXPECT_NEAR(wideWord.xMin - first.xMin, 8 * cells.width * points, widthTolerance);
    EXPECT_NEAR(wideWord.xMax - wideWord.xMin, 40 * cells.width * points, widthTolerance);
    EXPECT_NEAR(lastOfPage.baseline - first.baseline, 60 * cells.height * points,
                0.01 * 60 * cells.height * points);
}

// Without this naming function the two cases would be told apart only by their index.
INSTANTIATE_TEST_SUITE_P(Orientations, DeckPrinterGeometryTest,
                         testing::Values(QPageLayout::Portrait, QPageLayout::Landscape),
                         [](const testing::TestParamInfo<QPageLayout::Orientation> &row) {
                             return row.param == QPageLayout::Portrait ? "Portrait" : "Landscape";
                         });

} // namespace
