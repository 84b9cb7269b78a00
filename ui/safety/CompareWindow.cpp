/*
 * Lays out the differences between a deck file and the line list as fixed-width text. The
 * constructor does all the work once: it reads the file, has compareWithSaved find the
 * differences, and puts the listing from report() in a read-only text box. The window is therefore
 * a snapshot and does not follow later edits. report() needs no window, and its columns line up
 * only in a fixed-width font without wrapping.
 */
#include "ui/safety/CompareWindow.h"

#include "deck/LineList.h"
#include "ui/Messages.h"
#include "ui/desktop/BusyCursor.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each byte becomes exactly one character, whatever its value, so a column counted in bytes is the
// same column on screen. The size is passed along, so a zero byte does not end the text.
QString latin1(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

CompareWindow::CompareWindow(const std::string &deckPath, const LineList &lines, LineEnd lineEnd,
                             QWidget *parent)
    : QDialog(parent)
{
    // The saved deck is read and the whole deck compared: a while with a
    // large one.
    const BusyCursor busy;
    setWindowTitle(QString::fromLatin1(msg::kCompareCaption));
    // A deck missing on disk compares as an empty one: every line is new.
    QByteArray saved;
    QFile file(QString::fromStdString(deckPath));
    if (file.open(QIODevice::ReadOnly))
        saved = file.readAll();
    const DeckComparison comparison = compareWithSaved(
        std::string_view(saved.constData(), static_cast<std::size_t>(saved.size())), lines, lineEnd,
        kShownDifferences);
    // The file's bytes are let go before the listing is built, so that a large deck is not held
    // here beside its own report.
    saved = QByteArray();

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setPlainText(report(comparison));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in a button box, so it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(760, 480);
}

QString CompareWindow::text() const
{
    return m_text->toPlainText();
}

QString CompareWindow::report(const DeckComparison &comparison)
{
    const std::vector<LineDifference> &differences = comparison.differences;
    if (differences.empty())
        return QString::fromLatin1(msg::kNoDifferences);
    // The comparison may list fewer differences than it counted, or more than may be shown. Taking
    // the smaller for shown and the larger for total keeps total - shown from wrapping below zero.
    // With 10000 listed and a total of 10250, the last line reports 250 more.
    const std::size_t shown = std::min(differences.size(), kShownDifferences);
    const std::size_t total = std::max(comparison.total, differences.size());
    std::size_t widest = 1;
    for (std::size_t i = 0; i < shown; ++i)
        widest = std::max({widest, differences[i].savedLine, differences[i].listLine});
    // The digits of the largest line number on either side, so one width serves every row: 120
    // gives 3.
    const int width = static_cast<int>(std::to_string(widest).size());
    // "changed  disk   12 | text": the kind, where the line is, its number.
    auto row = [width](const char *kind, const char *where, std::size_t number,
                       const std::string &text) {
        // The deck's text is appended after the arg() calls, so a "%1" inside a line is not taken
        // for a placeholder.
        return QStringLiteral("%1 %2 %3 | ")
                   .arg(QLatin1String(kind), -7)
                   .arg(QLatin1String(where))
                   .arg(number, width) +
               latin1(text) + QLatin1Char('\n');
    };
    // The length of what row() puts before the text: kind, space, place, space, number, " | ".
    // With a width of 3 it is 19. It must change together with the row format, or the marks shift
    // away from their columns.
    const int margin = 7 + 1 + 4 + 1 + width + 3;
    QString out;
    for (std::size_t i = 0; i < shown; ++i) {
        const LineDifference &d = differences[i];
        // The marks are worked out from these same visible forms, so they fit the characters
        // shown.
        const std::string savedText = visibleLine(d.savedText);
        const std::string listText = visibleLine(d.listText);
        switch (d.kind) {
        case LineDifference::Kind::Removed:
            out += row("removed", "disk", d.savedLine, savedText);
            break;
        case LineDifference::Kind::Added:
            out += row("added", "list", d.listLine, listText);
            break;
        case LineDifference::Kind::Changed:
            out += row("changed", "disk", d.savedLine, savedText);
            // The empty kind is still padded to seven blanks, which keeps both texts of the pair
            // in the same column.
            out += row("", "list", d.listLine, listText);
            out += QString(margin, QLatin1Char(' ')) +
                   latin1(differenceMarks(savedText, listText)) + QLatin1Char('\n');
            break;
        }
    }
    if (shown < total)
        out += latin1(msg::format(msg::kMoreDifferencesFormat, std::to_string(total - shown)));
    // Without this the text box would end in an empty line.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}
