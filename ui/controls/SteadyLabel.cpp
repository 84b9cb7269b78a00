#include "ui/controls/SteadyLabel.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QtMath>

#include <algorithm>

namespace {

// One line of Latin-1 text, which the style lays out as one line too, with
// something to see: a text of spaces shows nothing of how either way draws.
bool isPlainLine(const QString &text)
{
    const bool latin1Line = std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t code = c.unicode();
        return code >= 0x20 && code < 0x100 && !(code >= 0x7F && code < 0xA0);
    });
    return latin1Line &&
           std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

SteadyLabel::SteadyLabel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SteadyLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    const QRect changed = changedArea(m_text, text);
    m_text = text;
    setAccessibleName(text);
    update(changed);
}

QRect SteadyLabel::changedArea(const QString &was, const QString &now) const
{
    // Only a text drawn straight in a font that places its characters says
    // where its glyphs are; any other is drawn again whole.
    const PlacedFont *placed = m_drawnStraight ? m_placedFonts.of(font()) : nullptr;
    if (!placed || !isPlainLine(now) || !placed->places(was) || !placed->places(now))
        return rect();
    return placed->changedArea(was, now, contentsRect().x(), rect());
}

QSize SteadyLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize SteadyLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void SteadyLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_drawnStraight = isPlainLine(m_text) && drawsAsTheStyle();
    if (m_drawnStraight)
        drawStraight(painter, event->rect());
    else
        drawAsTheStyle(painter);
}

void SteadyLabel::drawAsTheStyle(QPainter &painter) const
{
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), m_text, foregroundRole());
}

void SteadyLabel::drawStraight(QPainter &painter, const QRect &exposed) const
{
    // Where the style's paragraph puts its one line (a first line has no
    // leading above it): centred in the height, its top on the 1/64 pixel
    // grid the layout counts in.
    const QRect area = contentsRect();
    const QFontMetricsF metrics(painter.font());
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    const qreal lineTop = qRound((area.y() + (area.height() - lineHeight) / 2) * 64) / 64.0;
    const QPointF origin(area.x(), lineTop + metrics.ascent());
    painter.setClipRect(area);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const PlacedFont *placed = exposed == rect() ? nullptr : m_placedFonts.of(painter.font());
    if (placed && placed->places(m_text)) {
        // A part of the label: only the glyphs that can reach it, each
        // where the whole text puts it.
        const PlacedFont::Reaching part =
            placed->reaching(m_text, origin.x(), exposed.left(), exposed.right());
        if (part.first < part.end)
            placed->drawPart(&painter, m_text, part.first, part.end, QPointF(part.x, origin.y()));
        return;
    }
    painter.drawText(origin, m_text);
}

bool SteadyLabel::drawsAsTheStyle()
{
    const Kind kind{style(), m_fontKey.of(font()), palette().color(foregroundRole()).rgba(),
                    contentsRect().height(), static_cast<int>(layoutDirection())};
    return m_straightAsTheStyle.of(kind, [this] { return drawnAlike(); });
}

bool SteadyLabel::drawnAlike() const
{
    const QSize room = size().expandedTo(QSize(1, 1));
    const auto drawn = [&](bool straight) {
        QImage image(room, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font());
        if (straight)
            drawStraight(painter, rect());
        else
            drawAsTheStyle(painter);
        return image;
    };
    return drawn(true) == drawn(false);
}
