/*
 * Answers tooltip requests for the line list and two edit fields by filtering their events. A
 * request over a row takes that row's line, cut to the bytes a row lays out, and shows it under a
 * ruler made for the same length. A request over a field shows the card column at the caret, the
 * field's column range and the room left. The texts are worked out at each request, so they follow
 * the current caret, card type and lines.
 */
#include "ui/window/CardToolTips.h"

#include "deck/CardLine.h"
#include "editor/CardRuler.h"
#include "editor/LineFields.h"
#include "ui/Messages.h"
#include "ui/controls/LineListModel.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QToolTip>

#include <algorithm>

namespace {

// Shown for a byte that has no glyph of its own, so every column keeps its
// place under the ruler.
constexpr char16_t kNoGlyph = 0xFFFD;

QString shownBytes(std::string_view bytes)
{
    // Latin-1 gives one character per byte, so the byte of column 12 stays in column 12; a
    // multi-byte decoding could shift what follows.
    QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            c = QChar(kNoGlyph);
    }
    return text;
}

} // namespace

CardToolTips::CardToolTips(QListView *list, const LineListModel &model, QLineEdit *equation,
                           QLineEdit *description, QComboBox *cardType, const QFont &font,
                           QObject *parent)
    : QObject(parent), m_list(list), m_model(model), m_equation(equation),
      m_description(description), m_cardType(cardType), m_font(font)
{
    // Tooltip events of a list arrive at its viewport, and indexAt() expects viewport coordinates.
    m_list->viewport()->installEventFilter(this);
    m_equation->installEventFilter(this);
    m_description->installEventFilter(this);
}

QString CardToolTips::lineToolTip(std::string_view line) const
{
    // As much of a line as a row would lay out: a line can be of any length.
    const std::string_view shown =
        line.substr(0, std::min(line.size(), LineListModel::kShownBytes));
    const QString ruler = QString::fromLatin1(columnRuler(shown.size()));
    // pixelSize() is -1 for a font sized in points, hence the fallback.
    const QString style = QStringLiteral("font-family:'%1'; font-size:%2px; margin:0")
                              .arg(m_font.family())
                              .arg(m_font.pixelSize() > 0 ? m_font.pixelSize() : 13);
    // Passing all three texts to one arg() call fills them in a single pass, so a "%1" inside the
    // line stays text.
    return QStringLiteral("<pre style=\"%1\">%2\n%3</pre>")
        .arg(style, ruler.toHtmlEscaped(), shownBytes(shown).toHtmlEscaped());
}

QString CardToolTips::fieldToolTip(const QLineEdit *field) const
{
    card::Columns columns = card::kDescription;
    if (field == m_equation) {
        // A comment is the whole line, from column 1.
        columns = m_cardType->currentIndex() == LineFields::Comment
                      ? card::Columns{card::kCardType.first, card::kCommentMaxLength}
                      : card::kEquation;
    }
    // The limit is the equation's width for a comment too, although its columns are those of the
    // whole line.
    const std::size_t typingLimit =
        field == m_equation ? card::kEquation.width : card::kDescription.width;
    const FieldPlace place =
        fieldPlace(columns, static_cast<std::size_t>(field->cursorPosition()),
                   static_cast<std::size_t>(field->text().size()), typingLimit);
    // The inner call puts in the caret column; its result is the format into which the outer call
    // puts the range and the room left.
    const std::string text = msg::format(
        msg::format(msg::kCaretPlaceFormat, std::to_string(place.column)).c_str(),
        std::to_string(place.first) + "-" + std::to_string(place.last), std::to_string(place.left));
    return QString::fromLatin1(text);
}

bool CardToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    if (watched == m_list->viewport()) {
        const QModelIndex index = m_list->indexAt(help->pos());
        // The index is checked first, since an invalid one has row -1.
        if (!index.isValid() || m_model.line(index.row()).empty()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), lineToolTip(m_model.line(index.row())),
                           m_list->viewport(), m_list->visualRect(index));
        return true;
    }
    if (watched == m_equation || watched == m_description) {
        const auto *field = static_cast<QLineEdit *>(watched);
        // The field is const here but showText() takes a non-const widget, so the matching member
        // is passed.
        QToolTip::showText(help->globalPos(), fieldToolTip(field),
                           m_equation == field ? m_equation : m_description);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
