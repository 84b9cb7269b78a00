#pragma once

#include "ui/controls/TextRowDelegate.h"

#include <QListView>

#include <optional>
#include <vector>

// The line list's view. Every row has the size of the last, as in a
// QListView with uniform item sizes, so a row's place is plain arithmetic: a
// change to the list, a scroll or a selection costs the same for a million
// lines as for ten, where QListView's own layout walks every row after each
// change. An insert or a removal moves the pixels of the rows below it and
// paints only the rows that come into view.
//
// It keeps QListView's interface and look for one column of text in list
// mode, top to bottom; hidden rows, icon mode, wrapping, a grid and drag and
// drop are not supported. Where it differs, it does as a single-selection
// list box does: the selection stays on a click below the last line and on
// Ctrl+click of the selected line, and without a horizontal scroll bar no
// row reaches past the viewport's right edge.
class LineListView : public QListView
{
    Q_OBJECT

public:
    explicit LineListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;
    void reset() override;

    // When updateRowTexts draws the rows again: with the window's next
    // repaint, or before it returns. Now suits a change that leaves nothing
    // else in the window to draw: it spares the window's request to be drawn
    // later, which wakes the event loop; each call draws, though.
    enum class Redraw { WithTheWindow, Now };
    // Draws again the rows from `first` to `last` that are in view, whose
    // text changed without the model saying so (a row that names a line
    // number when lines came or went). Where a row's text places its glyphs
    // (TextRowDelegate), only the characters that changed are drawn again.
    void updateRowTexts(int first, int last, Redraw redraw = Redraw::WithTheWindow);
    // The text row `row` shows as drawn, where its characters give the
    // places of its glyphs (TextRowDelegate); none otherwise.
    std::optional<QString> placedText(int row) const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // The rows' background is filled by the painter that draws them, where
    // it is of one colour: the background Qt fills first takes a painter of
    // its own, which costs as much as drawing a changed digit.
    void followBackground();
    void fillBackground(QPainter &painter, const QRegion &region) const;

    // What every row's drawing starts from, taken once for a paint.
    struct RowLook
    {
        QStyleOptionViewItem option;
        QModelIndex current;
        QModelIndex hover;
        bool focus = false;
        int maxWidth = 0;
    };
    // A row in view drawn by a TextRowDelegate, and what it shows.
    struct ShownText
    {
        int row;
        QString text;
        bool placed;
    };

    RowLook rowLook() const;
    // The option a row is drawn with.
    void setRowOption(const RowLook &look, int row, QStyleOptionViewItem &option) const;
    // After a paint of (part of) a row: what it now shows, as far as known.
    void noteShownText(int row, const TextRowDelegate::Shown &shown, bool wholeRow);
    ShownText *shownText(int row);
    void forgetShownTexts(int first, int last);
    void rowsRemovedFromModel(const QModelIndex &parent, int first, int last);
    // Rows from `first` on moved by `rowDelta` rows (negative: removed).
    void followRowCountChange(int first, int rowDelta);
    bool isOurRow(const QModelIndex &index) const;
    int rowCount() const;
    QSize itemSize() const;
    // Takes the item size afresh after a change to the rows; true when the
    // rows' height changed, so every row moved.
    bool refreshItemSize();
    // Moves what the viewport shows from content y `from` on by `dy` pixels
    // (down when positive); what comes into view is painted.
    void shiftRowsBelow(int from, int dy);
    // From the top of one row to the top of the next.
    int rowPitch() const;
    // A row's top in contents coordinates.
    int rowTop(int row) const;
    int contentsWidth() const;
    int contentsHeight() const;
    // The row under a viewport y, unclamped.
    int rowAtY(int y) const;
    // How many rows show when `row` is scrolled to the bottom.
    int rowsEndingAt(int row) const;
    // How far PageUp and PageDown move the current row.
    int cursorPageRows() const;
    bool scrollsPerItem() const { return verticalScrollMode() == ScrollPerItem; }

    mutable QSize m_itemSize; // of the last row; empty until asked
    // The rows' font, made from the view's.
    mutable std::optional<QFont> m_rowFontOf;
    mutable QFont m_rowFont;
    std::vector<ShownText> m_shownTexts;
};
