#pragma once

#include "ui/controls/DrawingKinds.h"
#include "ui/controls/PlacedFont.h"

#include <QFont>
#include <QStyledItemDelegate>

#include <array>
#include <map>
#include <optional>
#include <tuple>

class QStyle;

// A row of plain text drawn as the style draws an item view's row, with its
// text shaped at most once. The style's own item drawing lays a row's text
// out three times over (its size, its place, its elision), which is most of
// the cost of drawing again the rows an edit moved.
//
// Styles differ in how they draw a row (the native Windows style draws a
// selected row's text in the normal text colour, and no focus frame), so the
// short way is taken only where it draws what the style draws: the first row
// of each kind (selected, focused, under the pointer...) that has text is
// drawn both ways and compared, and where they differ, rows of that kind are
// left to the style.
//
// Drawn without shaping or kerning, each character of a row drawn the short
// way takes its own width whatever stands beside it, so the row's text says
// where each of its glyphs is: a change to a few characters (a line number
// renumbered, its digits as wide as the old ones) is drawn again where those
// characters are, and a part of a row with only the glyphs that reach it.
// A whole row is drawn as the run of its glyphs too: its text is not laid out
// at all.
class TextRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The height the style gives a row of text alone on one line, whose
    // characters all have their widths: that of the font's line, whatever
    // the text, so it is learned from the style's own size for one text and
    // held to it for a second. A list takes the size of its last row after
    // every change at its end, which the style works out by laying the text
    // out. None for any other row.
    std::optional<int> lineRowHeight(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const;

    // What a row shows: where its characters give the places of its glyphs,
    // its text as drawn (elided to the row); otherwise its whole text, which
    // tells no more than whether it changed.
    struct Shown
    {
        QString text;
        bool placed = false;
    };

    // Paints the row as paint() does, where only `exposed` of it is shown
    // (the painter is clipped to it): glyphs that cannot reach it are left
    // out. Returns what shownOf() gives for the row. Unlike paint(), leaves
    // the painter with the row's font and pen, for the view's next row.
    Shown paintExposed(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index, const QRect &exposed) const;
    Shown shownOf(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The part of a placed row where two of its texts (shownOf's) differ:
    // where their characters differ and as far as the glyphs there reach.
    // Empty when they are the same.
    QRect changedArea(const QStyleOptionViewItem &option, const QString &was,
                      const QString &now) const;

private:
    // How a row is drawn: the short way, with the text it shows and its
    // placed font when its characters have their widths, or the style's way.
    struct Look
    {
        QString text;
        bool shortWay = false;
        QString shown;
        const PlacedFont *placed = nullptr;
    };

    Look lookOf(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    static Shown shownBy(const Look &look);
    bool drawsAsTheStyle(const QStyleOptionViewItem &option, const QModelIndex &index,
                         const QString &text) const;
    // Whether the row drawn the short way and by the style looks the same.
    bool drawnAlike(const QStyleOptionViewItem &option, const QModelIndex &index,
                    const QString &text) const;
    // Draws the row the short way. Leaves the painter with the row's font
    // and pen.
    void paintShort(QPainter *painter, const QStyleOptionViewItem &option, const QString &shown,
                    const PlacedFont *placed, const QRect &exposed) const;
    // Whether the style draws nothing for the panel of a row of this kind
    // without a colour of its own: the view's background shows, already
    // there. Most rows are of such a kind, and the style's drawing of
    // nothing costs as much as a glyph.
    bool panelIsBare(const QStyleOptionViewItem &option) const;
    // None where the text around a character moves it.
    const PlacedFont *placedFontOf(const QFont &font) const;
    const QString &keyOf(const QFont &font) const;
    static QRect textRect(const QStyleOptionViewItem &option);
    // The row's text elided to its width, as paintShort draws it.
    QString shownText(const QStyleOptionViewItem &option, const QString &text,
                      const PlacedFont *placed) const;

    // The height of the rows of one kind (style, font, features).
    struct LearnedHeight
    {
        enum class State { Unknown, SeenOnce, Held, Refused } state = State::Unknown;
        QString firstText;
        int height = 0;
    };
    using SizeKind = std::tuple<const QStyle *, QString, int, int, int, int>;

    // A row's kind: its style, font, colours and state.
    using Kind = std::tuple<const QStyle *, QString, qint64, int>;
    static constexpr std::size_t kKindsKept = 64;
    mutable KindVerdicts<Kind> m_drawsAsTheStyle;
    // A panel's kind: its style, colours and state.
    using PanelKind = std::tuple<const QStyle *, qint64, int>;
    mutable KindVerdicts<PanelKind> m_barePanels;
    mutable PlacedFonts m_placedFonts;
    mutable std::map<SizeKind, LearnedHeight> m_heights;
    // The texts last shown, for the drawing that follows a measure.
    struct ShownText
    {
        QString text;
        QString fontKey;
        int width = -1;
        Qt::TextElideMode elideMode = Qt::ElideNone;
        QString shown;
        bool placed = false;
    };
    mutable std::array<ShownText, 4> m_recentlyShown;
    mutable std::size_t m_nextShown = 0;
    mutable FontKey m_fontKey;
};
