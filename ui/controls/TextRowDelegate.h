#pragma once

#include <QStyledItemDelegate>

// A row of plain text drawn as the style draws an item view's row, with its
// text shaped once. The style's own item drawing lays a row's text out three
// times over (its size, its place, its elision), which is most of the cost of
// drawing again the rows an edit moved. Rows with icons, check boxes or more
// than one line of text are not drawn.
class TextRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
