#pragma once

#include "ui/controls/DrawingKinds.h"

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <array>
#include <map>
#include <optional>

class QPainter;

// A font whose Latin-1 characters each take a width of their own, whatever
// stands beside them: drawn without shaping or kerning, a text's characters
// then say where each of its glyphs is. A change to a few characters (a
// number counted on, its digits as wide as the old ones) is drawn again where
// those characters are, and a part of a text with only the glyphs that reach
// it, each drawn where the whole text puts it.
class PlacedFont
{
public:
    // The character elision ends a text with, drawn from another font.
    static constexpr char16_t kEllipsis = 0x2026;

    // None where the text around a character moves it (shaping, kerning,
    // spacing between letters or words).
    static std::optional<PlacedFont> measure(const QFont &font);

    // Whether every character of `text` has a width of its own (but an
    // elision's ellipsis, last).
    bool places(const QString &text) const;
    // The width of text[from, to); the characters have their widths.
    qreal widthOf(const QString &text, qsizetype from, qsizetype to) const;

    // The characters of `text`, drawn from `left`, whose glyphs can reach
    // [exposedLeft, exposedRight], and where the first of them stands. A
    // character without ink (a space) at either end of them is left out.
    struct Reaching
    {
        qsizetype first = 0;
        qsizetype end = 0;
        qreal x = 0;
    };
    Reaching reaching(const QString &text, qreal left, qreal exposedLeft, qreal exposedRight) const;

    // The part of `bounds` (all its height) where two texts drawn from x
    // `textLeft` differ, as far as the glyphs there reach; to its right edge
    // when what follows the change moved. Empty when they are the same.
    QRect changedArea(const QString &was, const QString &now, int textLeft,
                      const QRect &bounds) const;

    // The font's line height and ascent, as QFontMetrics rounds them.
    int lineHeight() const { return m_lineHeight; }
    int ascent() const { return m_ascent; }

    // Draws text[first, end) with its first character at `at` (on the
    // baseline), as the whole text places it.
    void drawPart(QPainter *painter, const QString &text, qsizetype first, qsizetype end,
                  QPointF at) const;

private:
    // Where two texts drawn from 0 differ: from `left` to `right`, or to the
    // end when what follows the change moved. None when they are the same.
    struct Change
    {
        qreal left = 0;
        std::optional<qreal> right;
    };
    std::optional<Change> changeBetween(const QString &was, const QString &now) const;
    // Takes the font's own glyphs, to draw a few characters at their places
    // without laying them out; none where the font has no such face.
    void takeGlyphs(const QFont &font, const QString &sample);

    std::array<qreal, 256> m_advance{}; // 0: no width of its own
    std::array<bool, 256> m_inkless{};  // a glyph that draws nothing
    int m_reach = 0;
    int m_lineHeight = 0;
    int m_ascent = 0;
    QRawFont m_face;
    std::array<quint32, 256> m_glyph{};
};

// The placed fonts of a widget's texts, measured once for each font.
class PlacedFonts
{
public:
    const PlacedFont *of(const QFont &font);

private:
    static constexpr std::size_t kKept = 64;
    FontKey m_key;
    std::map<QString, std::optional<PlacedFont>> m_fonts;
};

// The font a text drawn from placed characters is drawn in: `font` without
// shaping or kerning.
QFont withoutShaping(QFont font);
