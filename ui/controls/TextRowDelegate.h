#pragma once

#include <QStyledItemDelegate>

#include <map>
#include <tuple>

class QStyle;

// A row of plain text drawn as the style draws an item view's row, with its
// text shaped once. The style's own item drawing lays a row's text out three
// times over (its size, its place, its elision), which is most of the cost of
// drawing again the rows an edit moved.
//
// Styles differ in how they draw a row (the native Windows style draws a
// selected row's text in the normal text colour, and no focus frame), so the
// short way is taken only where it draws what the style draws: the first row
// of each kind (selected, focused, under the pointer...) that has text is
// drawn both ways and compared, and where they differ, rows of that kind are
// left to the style.
class TextRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    bool drawsAsTheStyle(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintShort(QPainter *painter, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;

    // A row's kind: its style, font, colours and state.
    using Kind = std::tuple<const QStyle *, QString, qint64, int>;
    static constexpr std::size_t kKindsKept = 64;
    mutable std::map<Kind, bool> m_drawsAsTheStyle;
};
