#include "ui/controls/PlacedFont.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QtMath>

#include <algorithm>

QFont withoutShaping(QFont font)
{
    // Shaping (ligatures, kerning) changes nothing in Latin-1 text on screen
    // yet costs half the time of drawing it.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    // Each character keeps its place: no pair of them is drawn closer.
    font.setKerning(false);
    return font;
}

std::optional<PlacedFont> PlacedFont::measure(const QFont &font)
{
    // Shaping and kerning move a character by the ones beside it.
    if (font.kerning() || !(font.styleStrategy() & QFont::PreferNoShaping))
        return std::nullopt;
    const QFontMetricsF metrics(font);
    PlacedFont placed;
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
        placed.m_advance[static_cast<std::size_t>(code)] = advance;
        placed.m_inkless[static_cast<std::size_t>(code)] =
            metrics.boundingRect(character).isEmpty();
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
    placed.m_reach = qCeil(overhang) + 2;
    // As QFontMetrics rounds them, which the style's own row and label use.
    const QFontMetrics lines(font);
    placed.m_lineHeight = lines.height();
    placed.m_ascent = lines.ascent();
    placed.takeGlyphs(font, sample);
    return placed;
}

void PlacedFont::takeGlyphs(const QFont &font, const QString &sample)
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
    std::array<quint32, 256> taken{};
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const char16_t code = sample.at(i).unicode();
        if (glyphs[i] == 0 || advances[i].x() != m_advance[code])
            return;
        taken[code] = glyphs[i];
    }
    m_glyph = taken;
    m_face = face;
}

bool PlacedFont::places(const QString &text) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (code < m_advance.size() && m_advance[code] > 0)
            continue;
        // An elision's ellipsis, last, moves no other character.
        if (code == kEllipsis && i + 1 == text.size())
            continue;
        return false;
    }
    return true;
}

qreal PlacedFont::widthOf(const QString &text, qsizetype from, qsizetype to) const
{
    qreal width = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t code = text.at(i).unicode();
        if (code < m_advance.size())
            width += m_advance[code];
    }
    return width;
}

PlacedFont::Reaching PlacedFont::reaching(const QString &text, qreal left, qreal exposedLeft,
                                          qreal exposedRight) const
{
    Reaching part{0, 0, left};
    qreal x = left;
    for (; part.end < text.size(); ++part.end) {
        if (x - m_reach > exposedRight)
            break;
        const char16_t code = text.at(part.end).unicode();
        const qreal next = code < m_advance.size() ? x + m_advance[code] : x;
        // The last character may be an ellipsis of another font, which
        // reaches further than its place says.
        const bool last = part.end + 1 == text.size();
        if (!last && next + m_reach < exposedLeft) {
            part.first = part.end + 1;
            part.x = next;
        }
        x = next;
    }
    // A glyph without ink costs as much to draw as any.
    const auto inkless = [this, &text](qsizetype i) {
        const char16_t code = text.at(i).unicode();
        return code < m_inkless.size() && m_inkless[code];
    };
    for (; part.first < part.end && inkless(part.first); ++part.first)
        part.x += m_advance[text.at(part.first).unicode()];
    while (part.end > part.first && inkless(part.end - 1))
        --part.end;
    return part;
}

std::optional<PlacedFont::Change> PlacedFont::changeBetween(const QString &was,
                                                            const QString &now) const
{
    if (was == now)
        return std::nullopt;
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
        if (widthOf(was, common, end) != widthOf(now, common, end))
            end = longer;
    }
    Change change;
    change.left = widthOf(was, 0, common) - m_reach;
    // The last character may be drawn from another font (an elision's
    // ellipsis): a change that reaches it runs to the end.
    if (end != longer)
        change.right = widthOf(was, 0, end) + m_reach;
    return change;
}

QRect PlacedFont::changedArea(const QString &was, const QString &now, int textLeft,
                              const QRect &bounds) const
{
    const std::optional<Change> change = changeBetween(was, now);
    if (!change)
        return {};
    const qreal right = change->right ? textLeft + *change->right : bounds.right();
    const QRect area(QPoint(qFloor(textLeft + change->left), bounds.top()),
                     QPoint(qCeil(right), bounds.bottom()));
    return area & bounds;
}

void PlacedFont::drawPart(QPainter *painter, const QString &text, qsizetype first, qsizetype end,
                          QPointF at) const
{
    // A glyph run needs no layout of the characters; an ellipsis of another
    // font is left to the painter's own.
    const bool ownGlyphs =
        m_face.isValid() && std::all_of(text.begin() + first, text.begin() + end,
                                        [](QChar c) { return c.unicode() < 256; });
    if (!ownGlyphs) {
        painter->drawText(at, text.mid(first, end - first));
        return;
    }
    QList<quint32> glyphs;
    QList<QPointF> places;
    glyphs.reserve(end - first);
    places.reserve(end - first);
    qreal offset = 0;
    for (qsizetype i = first; i < end; ++i) {
        const char16_t code = text.at(i).unicode();
        glyphs.append(m_glyph[code]);
        places.append(QPointF(offset, 0));
        offset += m_advance[code];
    }
    QGlyphRun run;
    run.setRawFont(m_face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(places);
    painter->drawGlyphRun(at, run);
}

const PlacedFont *PlacedFonts::of(const QFont &font)
{
    const QString &key = m_key.of(font);
    auto known = m_fonts.find(key);
    if (known == m_fonts.end()) {
        if (m_fonts.size() >= kKept)
            m_fonts.clear();
        known = m_fonts.emplace(key, PlacedFont::measure(font)).first;
    }
    return known->second ? &*known->second : nullptr;
}
