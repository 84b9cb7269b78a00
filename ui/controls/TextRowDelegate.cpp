#include "ui/controls/TextRowDelegate.h"

#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QtMath>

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

// A row without text to draw is no proof of how the text of the rows of its
// kind is drawn; it is quickly drawn by the style.
bool hasText(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

// The character elision ends a row with.
constexpr char16_t kEllipsis = 0x2026;

} // namespace

void TextRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    paintExposed(painter, option, index, option.rect);
}

std::optional<int> TextRowDelegate::lineRowHeight(const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const Widths *widths = widthsOf(option.font);
    // Text alone, on one line, in the font's own characters: no icon, check
    // box, font or size of its own, and no wrapping.
    const bool textAlone =
        widths && !text.isEmpty() && text.back() != kEllipsis && isPlaced(*widths, text) &&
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
        paintShort(painter, option, look.shown, look.widths, exposed);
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
    if (look.shortWay && look.widths)
        return {look.shown, true};
    return {look.text, false};
}

QRect TextRowDelegate::changedArea(const QStyleOptionViewItem &option, const QString &was,
                                   const QString &now) const
{
    if (was == now)
        return {};
    const Widths *widths = widthsOf(option.font);
    if (!widths)
        return option.rect;
    const auto common = static_cast<qsizetype>(
        std::mismatch(was.begin(), was.begin() + std::min(was.size(), now.size()), now.begin())
            .first -
        was.begin());
    const qsizetype longer = std::max(was.size(), now.size());
    // What follows the change stays where it was only where both texts are
    // as long and the characters that differ as wide.
    qsizetype end = longer;
    if (was.size() == now.size()) {
        while (end > common && was[end - 1] == now[end - 1])
            --end;
        if (widthOf(*widths, was, common, end) != widthOf(*widths, now, common, end))
            end = longer;
    }
    const QRect text = textRect(option);
    const qreal left = text.left() + widthOf(*widths, was, 0, common) - widths->reach;
    // The last character may be drawn from another font (an elision's
    // ellipsis): a change that reaches it runs to the end of the row.
    const qreal right = end == longer ? option.rect.right()
                                      : text.left() + widthOf(*widths, was, 0, end) + widths->reach;
    const QRect area(QPoint(qFloor(left), option.rect.top()),
                     QPoint(qCeil(right), option.rect.bottom()));
    return area & option.rect;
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
    look.widths = widthsOf(option.font);
    // A row is measured for what changed in it and then drawn: the second
    // time its text is shown as the first.
    const int width = textRect(option).width();
    const QString &fontKey = keyOf(option.font);
    for (const ShownText &recent : m_recentlyShown) {
        if (recent.width == width && recent.elideMode == option.textElideMode &&
            recent.text == text && recent.fontKey == fontKey) {
            look.shown = recent.shown;
            look.widths = recent.placed ? look.widths : nullptr;
            return look;
        }
    }
    look.shown = shownText(option, text, look.widths);
    if (look.widths && !isPlaced(*look.widths, look.shown))
        look.widths = nullptr;
    m_recentlyShown[m_nextShown] = {
        text, fontKey, width, option.textElideMode, look.shown, look.widths != nullptr};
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
    const QSize size = option.rect.size().expandedTo(QSize(1, 1));
    QStyleOptionViewItem atOrigin = option;
    atOrigin.rect = QRect(QPoint(0, 0), size);
    const auto drawn = [&](bool shortWay) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (shortWay)
            paintShort(&painter, atOrigin, shownText(atOrigin, text, nullptr), nullptr,
                       atOrigin.rect);
        else
            QStyledItemDelegate::paint(&painter, atOrigin, index);
        return image;
    };
    return drawn(true) == drawn(false);
}

void TextRowDelegate::paintShort(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QString &shown, const Widths *widths,
                                 const QRect &exposed) const
{
    const QWidget *widget = option.widget;
    QStyle *style = styleOf(option);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const QPalette::ColorGroup group = colorGroup(option.state);
    const bool selected = option.state & QStyle::State_Selected;
    const QRect text = textRect(option);
    // The metrics the view hands over are its widget's, without the font
    // strategy the view may have set for its rows.
    const QFontMetrics metrics(option.font);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int baseline = text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent();
    if (widths && (exposed.left() > text.left() || exposed.right() < text.right())) {
        // Only the characters whose glyphs can reach the part shown, each
        // drawn where it stands in the whole text.
        qsizetype first = 0;
        qreal x = text.left();
        qreal firstX = x;
        qsizetype end = 0;
        for (; end < shown.size(); ++end) {
            if (x - widths->reach > exposed.right())
                break;
            const char16_t code = shown.at(end).unicode();
            const qreal next = code < widths->advance.size() ? x + widths->advance[code] : x;
            // The last character may be an ellipsis of another font, which
            // reaches further than its place says.
            const bool last = end + 1 == shown.size();
            if (!last && next + widths->reach < exposed.left()) {
                first = end + 1;
                firstX = next;
            }
            x = next;
        }
        if (first < end)
            drawPart(painter, *widths, shown, first, end, firstX, baseline);
    } else {
        painter->drawText(QPoint(text.left(), baseline), shown);
    }
    painter->restore();

    if (option.state & QStyle::State_HasFocus)
        drawFocus(style, painter, option, group);
}

const QString &TextRowDelegate::keyOf(const QFont &font) const
{
    return m_fontKey.of(font);
}

void TextRowDelegate::drawPart(QPainter *painter, const Widths &widths, const QString &shown,
                               qsizetype first, qsizetype end, qreal x, int baseline)
{
    // A glyph run needs no layout of the characters; an ellipsis of another
    // font is left to the painter's own.
    const bool ownGlyphs =
        widths.face.isValid() && std::all_of(shown.begin() + first, shown.begin() + end,
                                             [](QChar c) { return c.unicode() < 256; });
    if (!ownGlyphs) {
        painter->drawText(QPointF(x, baseline), shown.mid(first, end - first));
        return;
    }
    QList<quint32> glyphs;
    QList<QPointF> places;
    glyphs.reserve(end - first);
    places.reserve(end - first);
    qreal offset = 0;
    for (qsizetype i = first; i < end; ++i) {
        const char16_t code = shown.at(i).unicode();
        glyphs.append(widths.glyph[code]);
        places.append(QPointF(offset, 0));
        offset += widths.advance[code];
    }
    QGlyphRun run;
    run.setRawFont(widths.face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(places);
    painter->drawGlyphRun(QPointF(x, baseline), run);
}

QRect TextRowDelegate::textRect(const QStyleOptionViewItem &option)
{
    const int margin =
        styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return option.rect.adjusted(margin, 0, -margin, 0);
}

QString TextRowDelegate::shownText(const QStyleOptionViewItem &option, const QString &text,
                                   const Widths *widths) const
{
    const QRect rect = textRect(option);
    // A text of placed characters that fits is drawn whole; that needs no
    // layout.
    if (widths && isPlaced(*widths, text) && widthOf(*widths, text, 0, text.size()) <= rect.width())
        return text;
    return QFontMetrics(option.font).elidedText(text, option.textElideMode, rect.width());
}

bool TextRowDelegate::isPlaced(const Widths &widths, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (code < widths.advance.size() && widths.advance[code] > 0)
            continue;
        // An elision's ellipsis, last, moves no other character.
        if (code == kEllipsis && i + 1 == text.size())
            continue;
        return false;
    }
    return true;
}

qreal TextRowDelegate::widthOf(const Widths &widths, const QString &text, qsizetype from,
                               qsizetype to)
{
    qreal width = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t code = text.at(i).unicode();
        if (code < widths.advance.size())
            width += widths.advance[code];
    }
    return width;
}

const TextRowDelegate::Widths *TextRowDelegate::widthsOf(const QFont &font) const
{
    const QString &key = keyOf(font);
    auto known = m_widths.find(key);
    if (known == m_widths.end()) {
        if (m_widths.size() >= kKindsKept)
            m_widths.clear();
        known = m_widths.emplace(key, measureWidths(font)).first;
    }
    return known->second ? &*known->second : nullptr;
}

void TextRowDelegate::takeGlyphs(const QFont &font, const QString &sample, Widths &widths)
{
    // The face the painter draws these characters in, whose glyphs are as
    // wide as the characters measured.
    const QRawFont face = QRawFont::fromFont(font);
    if (!face.isValid())
        return;
    const QList<quint32> glyphs = face.glyphIndexesForString(sample);
    const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
    if (glyphs.size() != sample.size() || advances.size() != sample.size())
        return;
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const char16_t code = sample.at(i).unicode();
        if (glyphs[i] == 0 || advances[i].x() != widths.advance[code])
            return;
        widths.glyph[code] = glyphs[i];
    }
    widths.face = face;
}

std::optional<TextRowDelegate::Widths> TextRowDelegate::measureWidths(const QFont &font)
{
    // Shaping and kerning move a character by the ones beside it.
    if (font.kerning() || !(font.styleStrategy() & QFont::PreferNoShaping))
        return std::nullopt;
    const QFontMetricsF metrics(font);
    Widths widths;
    QString sample;
    qreal sampleWidth = 0;
    qreal overhang = 0;
    for (int code = 0x20; code < 0x100; ++code) {
        // Control characters, and the soft hyphen, which takes no room
        // within a line.
        if ((code >= 0x7F && code < 0xA0) || code == 0xAD)
            continue;
        const QChar character(code);
        const qreal advance = metrics.horizontalAdvance(character);
        if (!metrics.inFont(character) || !(advance > 0))
            continue;
        widths.advance[static_cast<std::size_t>(code)] = advance;
        sample += character;
        sampleWidth += advance;
        overhang =
            std::max({overhang, -metrics.leftBearing(character), -metrics.rightBearing(character)});
    }
    // Spacing between letters or words would set the characters apart.
    if (sample.isEmpty() || metrics.horizontalAdvance(sample) != sampleWidth)
        return std::nullopt;
    // Two pixels more for the edges an antialiased glyph blends into, which
    // a screen's subpixel filter widens.
    widths.reach = qCeil(overhang) + 2;
    takeGlyphs(font, sample, widths);
    return widths;
}
