#include "tools/DeckPrinter.h"

#include "tests/support/PdfText.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace {

// The printing tests read their PDF files with the reader of the test
// support, which runs wherever the tests do. Here it is held to poppler's
// pdftotext on a print of the same kind.
class PdfTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (m_pdftotext.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_TRUE(m_dir.isValid());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath());
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        const std::string deck =
            QFile::encodeName(m_dir.filePath(QStringLiteral("EQN (1).DAT"))).toStdString();
        std::ofstream(deck, std::ios::binary) << deckText();
        ASSERT_EQ(printDeckFile(printer, deck), kPrinted);
        m_deck = QString::fromStdString(deck);
    }

    static std::string deckText()
    {
        std::string text = "* caf\xe9 \xe0 la carte\n" + std::string(40, 'M') + "  X\n";
        for (int i = 1; i <= 70; ++i)
            text += "L" + std::to_string(1000 + i) + "E    A+B*C(" + std::to_string(i) + ")\n";
        return text;
    }

    QString pdfPath() const { return m_dir.filePath(QStringLiteral("deck.pdf")); }

    QString pdftotext(const QStringList &options) const
    {
        QProcess process;
        process.start(m_pdftotext, options + QStringList{pdfPath(), QStringLiteral("-")});
        if (!process.waitForFinished(-1))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString m_pdftotext;
    QTemporaryDir m_dir;
    QString m_deck;
};

// A page's lines with their spaces made single, none empty.
std::string simplifiedLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PdfTextTest, PagesReadAsPdftotextReadsThem)
{
    QStringList expected = pdftotext({QStringLiteral("-layout")}).split(QLatin1Char('\f'));
    expected.removeLast(); // after the last page's form feed
    const std::optional<pdftext::Document> document = pdftext::read(pdfPath());
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->pages.size(), size_t(expected.size()));
    ASSERT_EQ(expected.size(), 2);
    for (qsizetype page = 0; page < expected.size(); ++page)
        EXPECT_EQ(simplifiedLines(pdftext::pageText(document->pages[size_t(page)])),
                  simplifiedLines(expected[page]))
            << "page " << page + 1;
    EXPECT_EQ(document->title, m_deck);
    EXPECT_TRUE(pdftotext({QStringLiteral("-bbox")})
                    .contains(QStringLiteral("<title>%1</title>").arg(m_deck.toHtmlEscaped())));
}

// A word's text and box edges in points, with the top of its box for
// pdftotext and its baseline for the reader.
struct Placed
{
    QString text;
    double xMin = 0;
    double xMax = 0;
    double y = 0;
};

// pdftotext gives the words of a page in its reading order, the reader in
// the order they were drawn: both are compared line by line.
void sortByPlace(std::vector<Placed> &words)
{
    std::sort(words.begin(), words.end(), [](const Placed &a, const Placed &b) {
        return std::pair(std::round(a.y * 100), a.xMin) < std::pair(std::round(b.y * 100), b.xMin);
    });
}

TEST_F(PdfTextTest, WordsAreWherePdftotextFindsThem)
{
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"[\\d.]+\">([^<]*)</word>"));
    QStringList pages = pdftotext({QStringLiteral("-bbox")}).split(QStringLiteral("<page "));
    pages.removeFirst(); // the document's head
    const std::optional<pdftext::Document> document = pdftext::read(pdfPath());
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->pages.size(), size_t(pages.size()));

    for (size_t page = 0; page < document->pages.size(); ++page) {
        std::vector<Placed> expected;
        for (const QRegularExpressionMatch &m : word.globalMatch(pages[qsizetype(page)]))
            expected.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(),
                                m.captured(2).toDouble()});
        std::vector<Placed> found;
        for (const pdftext::Word &w : pdftext::words(document->pages[page]))
            found.push_back({w.text.toHtmlEscaped(), w.xMin, w.xMax, w.baseline});
        sortByPlace(expected);
        sortByPlace(found);

        ASSERT_EQ(found.size(), expected.size()) << "page " << page + 1;
        ASSERT_GT(found.size(), 20u);
        // Only the distances between lines are compared, the same for all.
        const double offset = found[0].y - expected[0].y;
        for (size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(page + 1) + " word " + std::to_string(i) + " " +
                         found[i].text.toStdString());
            EXPECT_EQ(found[i].text, expected[i].text);
            EXPECT_NEAR(found[i].xMin, expected[i].xMin, 0.01);
            EXPECT_NEAR(found[i].xMax, expected[i].xMax, 0.01);
            EXPECT_NEAR(found[i].y - expected[i].y, offset, 0.01);
        }
    }
}

} // namespace
