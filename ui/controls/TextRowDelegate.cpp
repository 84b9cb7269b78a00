#include "ui/controls/TextRowDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

QPalette::ColorGroup colorGroup(QStyle::State state)
{
    if (!(state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

void drawFocus(QStyle *style, QPainter *painter, const QStyleOptionViewItem &option,
               QPalette::ColorGroup group)
{
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
}

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The pen text is drawn with: its colour alone counts.
void useInk(QPainter *painter, const QColor &ink)
{
    const QPen &pen = painter->pen();
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        pen.color() != ink)
        painter->setPen(ink);
}

// Where the style puts the baseline of a row's one line of text, in the
// row's own font: the metrics the view hands over are its widget's, without
// the font strategy the view may have set for its rows. A placed font keeps
// them, rounded as QFontMetrics rounds them.
int lineBaseline(const QRect &text, const QFont &font, const PlacedFont *placed)
{
    const auto centred = [&text](int lineHeight, int ascent) {
        return text.top() + (text.height() - lineHeight) / 2 + ascent;
    };
    if (placed)
        return centred(placed->lineHeight(), placed->ascent());
    const QFontMetrics metrics(font);
    return centred(metrics.height(), metrics.ascent());
}

// What `draw` draws of a row, alone, on a clear image of the row's size with
// the row at its origin.
template <typename Draw> QImage drawnAtOrigin(const QStyleOptionViewItem &option, Draw &&draw)
{
    QStyleOptionViewItem atOrigin = option;
    atOrigin.rect = QRect(QPoint(0, 0), option.rect.size().expandedTo(QSize(1, 1)));
    QImage image(atOrigin.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, atOrigin);
    painter.end();
    return image;
}

// A row without text to draw is no proof of how the text of the rows of its
// kind is drawn; it is quickly drawn by the style.
bool hasText(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

void TextRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // A view's painter goes on to its other rows as it came.
    painter->save();
    paintExposed(painter, option, index, option.rect);
    painter->restore();
}

std::optional<int> TextRowDelegate::lineRowHeight(const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const PlacedFont *placed = placedFontOf(option.font);
    // Text alone, on one line, in the font's own characters: no icon, check
    // box, font or size of its own, and no wrapping.
    const bool textAlone =
        placed && !text.isEmpty() && text.back() != PlacedFont::kEllipsis && placed->places(text) &&
        !(option.features & QStyleOptionViewItem::WrapText) &&
        !index.data(Qt::DecorationRole).isValid() && !index.data(Qt::CheckStateRole).isValid() &&
        !index.data(Qt::FontRole).isValid() && !index.data(Qt::SizeHintRole).isValid();
    if (!textAlone)
        return std::nullopt;

    const SizeKind kind{styleOf(option),
                        keyOf(option.font),
                        static_cast<int>(option.features),
                        option.decorationSize.width(),
                        option.decorationSize.height(),
                        static_cast<int>(option.decorationPosition)};
    if (m_heights.size() >= kKindsKept && m_heights.find(kind) == m_heights.end())
        m_heights.clear();
    LearnedHeight &learned = m_heights[kind];
    using State = LearnedHeight::State;
    if (learned.state == State::Held)
        return learned.height;
    const int height = QStyledItemDelegate::sizeHint(option, index).height();
    if (learned.state == State::Unknown) {
        learned = {State::SeenOnce, text, height};
    } else if (learned.state == State::SeenOnce && text != learned.firstText) {
        learned.state = height == learned.height ? State::Held : State::Refused;
    }
    return height;
}

TextRowDelegate::Shown TextRowDelegate::paintExposed(QPainter *painter,
                                                     const QStyleOptionViewItem &option,
                                                     const QModelIndex &index,
                                                     const QRect &exposed) const
{
    const Look look = lookOf(option, index);
    if (look.shortWay)
        paintShort(painter, option, look.shown, look.placed, exposed);
    else
        QStyledItemDelegate::paint(painter, option, index);
    return shownBy(look);
}

TextRowDelegate::Shown TextRowDelegate::shownOf(const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    return shownBy(lookOf(option, index));
}

TextRowDelegate::Shown TextRowDelegate::shownBy(const Look &look)
{
    if (look.shortWay && look.placed)
        return {look.shown, true};
    return {look.text, false};
}

QRect TextRowDelegate::changedArea(const QStyleOptionViewItem &option, const QString &was,
                                   const QString &now) const
{
    if (was == now)
        return {};
    const PlacedFont *placed = placedFontOf(option.font);
    if (!placed)
        return option.rect;
    return placed->changedArea(was, now, textRect(option).left(), option.rect);
}

TextRowDelegate::Look TextRowDelegate::lookOf(const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    Look look;
    look.text = index.data(Qt::DisplayRole).toString();
    const QString &text = look.text;
    if (!hasText(text) || !drawsAsTheStyle(option, index, text))
        return look;
    look.shortWay = true;
    look.placed = placedFontOf(option.font);
    // A row is measured for what changed in it and then drawn: the second
    // time its text is shown as the first.
    const int width = textRect(option).width();
    const QString &fontKey = keyOf(option.font);
    for (const ShownText &recent : m_recentlyShown) {
        if (recent.width == width && recent.elideMode == option.textElideMode &&
            recent.text == text && recent.fontKey == fontKey) {
            look.shown = recent.shown;
            look.placed = recent.placed ? look.placed : nullptr;
            return look;
        }
    }
    look.shown = shownText(option, text, look.placed);
    if (look.placed && !look.placed->places(look.shown))
        look.placed = nullptr;
    m_recentlyShown[m_nextShown] = {
        text, fontKey, width, option.textElideMode, look.shown, look.placed != nullptr};
    m_nextShown = (m_nextShown + 1) % m_recentlyShown.size();
    return look;
}

bool TextRowDelegate::drawsAsTheStyle(const QStyleOptionViewItem &option, const QModelIndex &index,
                                      const QString &text) const
{
    const Kind kind{styleOf(option), keyOf(option.font), option.palette.cacheKey(),
                    static_cast<int>(option.state)};
    return m_drawsAsTheStyle.of(kind, [&] { return drawnAlike(option, index, text); });
}

bool TextRowDelegate::drawnAlike(const QStyleOptionViewItem &option, const QModelIndex &index,
                                 const QString &text) const
{
    const auto shortWay = [&](QPainter &painter, const QStyleOptionViewItem &atOrigin) {
        paintShort(&painter, atOrigin, shownText(atOrigin, text, nullptr), nullptr, atOrigin.rect);
    };
    const auto byTheStyle = [&](QPainter &painter, const QStyleOptionViewItem &atOrigin) {
        QStyledItemDelegate::paint(&painter, atOrigin, index);
    };
    return drawnAtOrigin(option, shortWay) == drawnAtOrigin(option, byTheStyle);
}

bool TextRowDelegate::panelIsBare(const QStyleOptionViewItem &option) const
{
    if (option.backgroundBrush.style() != Qt::NoBrush)
        return false;
    QStyle *style = styleOf(option);
    const PanelKind kind{style, option.palette.cacheKey(), static_cast<int>(option.state)};
    return m_barePanels.of(kind, [&] {
        const auto panel = [&](QPainter &painter, const QStyleOptionViewItem &atOrigin) {
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &atOrigin, &painter, option.widget);
        };
        const auto nothing = [](QPainter &, const QStyleOptionViewItem &) {};
        return drawnAtOrigin(option, panel) == drawnAtOrigin(option, nothing);
    });
}

void TextRowDelegate::paintShort(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QString &shown, const PlacedFont *placed,
                                 const QRect &exposed) const
{
    const QWidget *widget = option.widget;
    QStyle *style = styleOf(option);
    if (!panelIsBare(option))
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const QPalette::ColorGroup group = colorGroup(option.state);
    const bool selected = option.state & QStyle::State_Selected;
    const QRect text = textRect(option);
    // The painter keeps its font and pen from row to row; the callers that
    // hand on a painter of their own keep its state around this.
    if (!(painter->font() == option.font))
        painter->setFont(option.font);
    useInk(painter,
           option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int baseline = lineBaseline(text, option.font, placed);
    if (placed) {
        // Only the characters whose glyphs can reach the part shown, each
        // drawn where it stands in the whole text; a whole row is drawn the
        // same way, which spares laying its text out.
        const PlacedFont::Reaching part =
            placed->reaching(shown, text.left(), exposed.left(), exposed.right());
        if (part.first < part.end)
            placed->drawPart(painter, shown, part.first, part.end, QPointF(part.x, baseline));
    } else {
        painter->drawText(QPoint(text.left(), baseline), shown);
    }

    if (option.state & QStyle::State_HasFocus)
        drawFocus(style, painter, option, group);
}

const QString &TextRowDelegate::keyOf(const QFont &font) const
{
    return m_fontKey.of(font);
}

QRect TextRowDelegate::textRect(const QStyleOptionViewItem &option)
{
    const int margin =
        styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return option.rect.adjusted(margin, 0, -margin, 0);
}

QString TextRowDelegate::shownText(const QStyleOptionViewItem &option, const QString &text,
                                   const PlacedFont *placed) const
{
    const QRect rect = textRect(option);
    // A text of placed characters that fits is drawn whole; that needs no
    // layout.
    if (placed && placed->places(text) && placed->widthOf(text, 0, text.size()) <= rect.width())
        return text;
    return QFontMetrics(option.font).elidedText(text, option.textElideMode, rect.width());
}

const PlacedFont *TextRowDelegate::placedFontOf(const QFont &font) const
{
    return m_placedFonts.of(font);
}
