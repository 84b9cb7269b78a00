#include "ui/controls/LineListView.h"

#include "ui/controls/PlacedFont.h"
#include "ui/controls/SteadyScrollBar.h"
#include "ui/controls/TextRowDelegate.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

LineListView::LineListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    // A row more or less in a long list leaves the handle where it was.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    setItemDelegate(new TextRowDelegate(this));
    followBackground();
}

bool LineListView::viewportEvent(QEvent *event)
{
    // The viewport's own colours, once it has taken them.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        followBackground();
    return QListView::viewportEvent(event);
}

void LineListView::followBackground()
{
    const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
    const bool plain = brush.style() == Qt::SolidPattern && brush.isOpaque();
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, plain && viewport()->autoFillBackground());
}

void LineListView::fillBackground(QPainter &painter, const QRegion &region) const
{
    if (!viewport()->testAttribute(Qt::WA_OpaquePaintEvent))
        return;
    const QBrush brush = viewport()->palette().brush(viewport()->backgroundRole());
    for (const QRect &area : region)
        painter.fillRect(area, brush);
}

void LineListView::setModel(QAbstractItemModel *newModel)
{
    if (model())
        disconnect(model(), &QAbstractItemModel::rowsRemoved, this,
                   &LineListView::rowsRemovedFromModel);
    QListView::setModel(newModel);
    m_shownTexts.clear();
    if (newModel)
        connect(newModel, &QAbstractItemModel::rowsRemoved, this,
                &LineListView::rowsRemovedFromModel);
    m_itemSize = QSize();
}

void LineListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QListView::initViewItemOption(option);
    // One font for the rows while the view's stays: a font made afresh for
    // each paint looks its glyphs up afresh too.
    if (!m_rowFontOf || !(option->font == *m_rowFontOf)) {
        m_rowFontOf = option->font;
        // Card lines are Latin-1 text, each character in its column.
        m_rowFont = withoutShaping(option->font);
    }
    option->font = m_rowFont;
}

bool LineListView::isOurRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == model() && index.parent() == rootIndex() &&
           index.column() == modelColumn();
}

int LineListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QSize LineListView::itemSize() const
{
    if (m_itemSize.isEmpty()) {
        const int rows = rowCount();
        QSize size;
        if (rows > 0) {
            // The size QListView gives every row when their sizes are
            // uniform: that of the last, which it takes to be the largest.
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            const QModelIndex last = model()->index(rows - 1, modelColumn(), rootIndex());
            QAbstractItemDelegate *delegate = itemDelegateForIndex(last);
            // Without a horizontal scroll bar every row is as wide as the
            // viewport: only the last one's height counts.
            const auto *texts = dynamic_cast<TextRowDelegate *>(delegate);
            const std::optional<int> height =
                texts && horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                    ? texts->lineRowHeight(option, last)
                    : std::nullopt;
            size = height ? QSize(viewport()->width(), *height) : delegate->sizeHint(option, last);
        }
        if (size.height() <= 0)
            size.setHeight(std::max(1, fontMetrics().height()));
        m_itemSize = size.expandedTo(QSize(1, 1));
    }
    return m_itemSize;
}

bool LineListView::refreshItemSize()
{
    const int before = m_itemSize.isEmpty() ? -1 : m_itemSize.height();
    m_itemSize = QSize();
    return itemSize().height() != before;
}

void LineListView::shiftRowsBelow(int from, int dy)
{
    const int top = std::max(0, from - verticalOffset());
    // Only rows move: the empty part of the view below the last row (before
    // or after the change) stays as it is. A row added at the end moves
    // nothing, and is drawn where it comes.
    const int bottom =
        std::min(viewport()->height(), contentsHeight() + std::max(0, -dy) - verticalOffset());
    if (top >= bottom || dy == 0)
        return;
    // Updates the view has collected but not yet asked for go to the
    // viewport first, so the scroll carries them along with the pixels.
    scrollDirtyRegion(0, 0);
    viewport()->scroll(0, dy, QRect(0, top, viewport()->width(), bottom - top));
}

int LineListView::rowPitch() const
{
    // QListView keeps the spacing on both sides of every row.
    return itemSize().height() + 2 * spacing();
}

int LineListView::rowTop(int row) const
{
    return spacing() + row * rowPitch();
}

int LineListView::contentsWidth() const
{
    // With no horizontal scroll bar QListView fits its contents to the
    // viewport; the rows are cut at its right edge.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return viewport()->width();
    return itemSize().width() + 2 * spacing();
}

int LineListView::contentsHeight() const
{
    return rowCount() * rowPitch();
}

int LineListView::rowAtY(int y) const
{
    const int content = y + verticalOffset() - spacing();
    // Floor division, so a point above the first row is row -1.
    return content >= 0 ? content / rowPitch() : -1 - (-content - 1) / rowPitch();
}

int LineListView::rowsEndingAt(int row) const
{
    // The rows from `row` upwards that fit in the viewport with `row` at
    // its bottom, as many as there are.
    const int fit = (viewport()->height() - itemSize().height() - spacing()) / rowPitch();
    return std::min(row, std::max(0, fit)) + 1;
}

int LineListView::cursorPageRows() const
{
    // PageDown moves to the last row that ends within a viewport's height
    // of the current row's top.
    const int room = viewport()->height() - itemSize().height() + 1;
    return std::max(0, (room + rowPitch() - 1) / rowPitch() - 1);
}

int LineListView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int LineListView::verticalOffset() const
{
    const int value = verticalScrollBar()->value();
    return scrollsPerItem() ? value * rowPitch() : value;
}

QRect LineListView::visualRect(const QModelIndex &index) const
{
    if (!isOurRow(index))
        return {};
    const QSize size = itemSize();
    // In list mode a row is as wide as the viewport, or as its text where the
    // list scrolls sideways. Without a horizontal scroll bar nothing past the
    // viewport's right edge is ever shown, and the row ends there: assistive
    // technology takes a row's place from here and clicks its centre.
    int width = std::max(contentsWidth(), viewport()->width()) - 2 * spacing();
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width = std::max(size.width(), width);
    return {spacing() - horizontalOffset(), rowTop(index.row()) - verticalOffset(), width,
            size.height()};
}

QModelIndex LineListView::indexAt(const QPoint &point) const
{
    const int row = rowAtY(point.y());
    if (row < 0 || row >= rowCount())
        return {};
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void LineListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!isOurRow(index))
        return;
    executeDelayedItemsLayout();
    const QRect rect = visualRect(index);
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible) {
        if (rect.top() < area.top())
            hint = PositionAtTop;
        else if (rect.bottom() > area.bottom())
            hint = PositionAtBottom;
        else
            return;
    }
    QScrollBar *bar = verticalScrollBar();
    const int row = index.row();
    if (scrollsPerItem()) {
        switch (hint) {
        case PositionAtTop:
            bar->setValue(row);
            break;
        case PositionAtBottom:
            bar->setValue(row - rowsEndingAt(row) + 1);
            break;
        case PositionAtCenter:
            bar->setValue(row - rowsEndingAt(row) / 2);
            break;
        case EnsureVisible:
            break;
        }
        return;
    }
    const QRect around = rect.adjusted(-spacing(), -spacing(), spacing(), spacing());
    switch (hint) {
    case PositionAtTop:
        bar->setValue(bar->value() + around.top());
        break;
    case PositionAtBottom:
        bar->setValue(bar->value() + std::min(around.top(), around.bottom() - area.height() + 1));
        break;
    case PositionAtCenter:
        bar->setValue(bar->value() + around.top() - (area.height() - around.height()) / 2);
        break;
    case EnsureVisible:
        break;
    }
}

void LineListView::reset()
{
    m_shownTexts.clear();
    QListView::reset();
}

void LineListView::doItemsLayout()
{
    m_itemSize = QSize();
    m_shownTexts.clear();
    // Not QListView's layout, which would place every row one by one.
    QAbstractItemView::doItemsLayout();
}

void LineListView::updateGeometries()
{
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    const int rows = rowCount();
    if (geometry().isEmpty() || rows <= 0) {
        horizontal->setRange(0, 0);
        vertical->setRange(0, 0);
    } else {
        const QSize size = itemSize();
        horizontal->setSingleStep(size.width() + spacing());
        horizontal->setPageStep(viewport()->width());
        horizontal->setRange(0, contentsWidth() - viewport()->width());
        const int height = viewport()->height();
        if (scrollsPerItem()) {
            // The steps QListView takes with rows of one size: a page is the
            // rows that fit, or one more than there are when all fit.
            const int page = contentsHeight() <= height ? rows + 1 : height / rowTop(1);
            vertical->setSingleStep(1);
            vertical->setPageStep(page);
            vertical->setRange(0, rows - page);
        } else {
            vertical->setSingleStep(size.height() + spacing());
            vertical->setPageStep(height);
            vertical->setRange(0, contentsHeight() - height);
        }
    }
    QAbstractItemView::updateGeometries();
}

void LineListView::scrollContentsBy(int dx, int dy)
{
    // The scroll bar counts rows when it scrolls per item; the pixels that
    // stay in view are moved, not painted again.
    if (scrollsPerItem())
        dy *= rowPitch();
    if (isRightToLeft())
        dx = -dx;
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

void LineListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    if (topLeft.isValid() && topLeft.parent() == rootIndex())
        forgetShownTexts(topLeft.row(), bottomRight.row());
    // The last row sets every row's size.
    if (topLeft.isValid() && topLeft.parent() == rootIndex() &&
        bottomRight.row() >= rowCount() - 1) {
        if (refreshItemSize())
            viewport()->update();
        updateGeometries();
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void LineListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex())
        followRowCountChange(start, end - start + 1);
}

void LineListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // Moves the current row off the rows that go; the geometry follows once
    // they are gone. QListView's own would lay out every row again.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void LineListView::rowsRemovedFromModel(const QModelIndex &parent, int first, int last)
{
    if (parent == rootIndex())
        followRowCountChange(first, -(last - first + 1));
}

void LineListView::followRowCountChange(int first, int rowDelta)
{
    // The texts shown move with their rows; those of rows removed go.
    const int removedEnd = rowDelta < 0 ? first - rowDelta : first;
    std::erase_if(m_shownTexts, [&](const ShownText &shown) {
        return shown.row >= first && shown.row < removedEnd;
    });
    for (ShownText &shown : m_shownTexts) {
        if (shown.row >= first)
            shown.row += rowDelta;
    }
    const int before = rowPitch();
    if (refreshItemSize())
        viewport()->update();
    else
        shiftRowsBelow(spacing() + first * before, rowDelta * before);
    updateGeometries();
}

void LineListView::resizeEvent(QResizeEvent *event)
{
    // The scroll bars follow the new size; there is no layout to redo. The
    // view is drawn again whole, its rows elided to the new width.
    m_shownTexts.clear();
    QAbstractItemView::resizeEvent(event);
}

QModelIndex LineListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!isOurRow(current))
        return model()->index(0, modelColumn(), rootIndex());
    const int row = current.row();
    auto at = [this](int target) { return model()->index(target, modelColumn(), rootIndex()); };
    const bool tallRows = itemSize().height() >= viewport()->height();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return row > 0 ? at(row - 1) : current;
    case MoveDown:
    case MoveNext:
        return row + 1 < rows ? at(row + 1) : current;
    case MovePageUp:
        if (tallRows)
            return moveCursor(MoveUp, modifiers);
        return at(std::max(0, row - cursorPageRows()));
    case MovePageDown:
        if (tallRows)
            return moveCursor(MoveDown, modifiers);
        return at(std::min(rows - 1, row + cursorPageRows()));
    case MoveHome:
        return at(0);
    case MoveEnd:
        return at(rows - 1);
    case MoveLeft:
    case MoveRight:
        break;
    }
    return current;
}

void LineListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel() || rect.isNull())
        return;
    const QRect area = rect.normalized();
    const int rows = rowCount();
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(rows - 1, rowAtY(area.bottom()));
    QItemSelection selection;
    if (first <= last) {
        selection.select(model()->index(first, modelColumn(), rootIndex()),
                         model()->index(last, modelColumn(), rootIndex()));
    }
    selectionModel()->select(selection, command);
}

QItemSelectionModel::SelectionFlags LineListView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (selectionMode() != SingleSelection)
        return command;
    // A single-selection list box keeps its line: Ctrl with a click or the
    // space bar on the selected line, and a click on no line, leave it
    // selected.
    if ((command & QItemSelectionModel::Deselect) ||
        (!index.isValid() && (command & QItemSelectionModel::Clear)))
        return QItemSelectionModel::NoUpdate;
    return command;
}

QRegion LineListView::visualRegionForSelection(const QItemSelection &selection) const
{
    // Only rows in view need painting; a selection can span the whole deck.
    const int firstShown = std::max(0, rowAtY(0));
    const int lastShown = std::min(rowCount() - 1, rowAtY(viewport()->height()));
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() ||
            range.right() < modelColumn())
            continue;
        const int top = std::max(range.top(), firstShown);
        const int bottom = std::min(range.bottom(), lastShown);
        if (top > bottom)
            continue;
        const QRect first = visualRect(model()->index(top, modelColumn(), rootIndex()));
        const QRect last = visualRect(model()->index(bottom, modelColumn(), rootIndex()));
        region += first.united(last);
    }
    return region;
}

bool LineListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void LineListView::selectionChanged(const QItemSelection &selected,
                                    const QItemSelection &deselected)
{
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        if (!selected.isEmpty()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(selected.first().top());
            QAccessible::updateAccessibility(&event);
        }
        if (!deselected.isEmpty()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(deselected.first().top());
            QAccessible::updateAccessibility(&event);
        }
    }
#endif
    QAbstractItemView::selectionChanged(selected, deselected);
}

void LineListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
    QAbstractItemView::currentChanged(current, previous);
}

LineListView::RowLook LineListView::rowLook() const
{
    RowLook look;
    initViewItemOption(&look.option);
    look.current = currentIndex();
    look.focus = (hasFocus() || viewport()->hasFocus()) && look.current.isValid();
    if (viewport()->underMouse())
        look.hover = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    // A row is painted no wider than the contents, so the right edge of the
    // focus frame shows.
    look.maxWidth = std::max(viewport()->width(), contentsWidth()) - 2 * spacing();
    return look;
}

void LineListView::setRowOption(const RowLook &look, int row, QStyleOptionViewItem &option) const
{
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    option.rect = visualRect(index);
    option.rect.setWidth(std::min(look.maxWidth, option.rect.width()));
    const QStyle::State state = look.option.state;
    option.state = state;
    if (selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    if (state & QStyle::State_Enabled) {
        const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
        if (!itemEnabled)
            option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
    }
    if (look.focus && index == look.current)
        option.state |= QStyle::State_HasFocus;
    option.state.setFlag(QStyle::State_MouseOver, index == look.hover);
}

void LineListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRegion &region = event->region();
    fillBackground(painter, region);
    const int rows = rowCount();
    if (rows == 0)
        return;
    const RowLook look = rowLook();
    QStyleOptionViewItem option = look.option;

    // At a scale of a fraction (150%), a row's edge falls inside a pixel of
    // the screen, which the region's pixels take whole: the row beside the
    // region is drawn there too, or the part of it that shares the pixel is
    // lost.
    const qreal ratio = viewport()->devicePixelRatioF();
    const int bleed = ratio == std::floor(ratio) ? 0 : 1;
    // The rows under each part of the region, not under its bounding
    // rectangle: after an edit that is a row or two at each end of the view.
    std::vector<std::pair<int, int>> spans;
    for (const QRect &area : region) {
        const int first = std::max(0, rowAtY(area.top() - bleed));
        const int last = std::min(rows - 1, rowAtY(area.bottom() + bleed));
        if (first <= last)
            spans.emplace_back(first, last);
    }
    std::sort(spans.begin(), spans.end());
    // Texts of rows out of view are of no use: a row coming into view is
    // drawn whole.
    const int firstShown = rowAtY(0);
    const int lastShown = rowAtY(viewport()->height() - 1);
    std::erase_if(m_shownTexts, [&](const ShownText &shown) {
        return shown.row < firstShown || shown.row > lastShown;
    });

    auto paintRow = [&](int row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        setRowOption(look, row, option);
        if (alternatingRowColors()) {
            // The row's own background; the delegate paints the rest.
            option.features.setFlag(QStyleOptionViewItem::Alternate, row % 2 == 1);
            const QStyle::State kept = option.state;
            option.state &= ~QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            option.state = kept;
        }
        // The part of the row this paint shows, and whether that is all of
        // what is in view of it.
        const QRect inView = option.rect & viewport()->rect();
        QRect exposed;
        qint64 exposedArea = 0;
        for (const QRect &area : region) {
            const QRect part = area.adjusted(0, -bleed, 0, bleed) & inView;
            exposed |= part;
            exposedArea += qint64(part.width()) * part.height();
        }
        const bool wholeRow = exposedArea == qint64(inView.width()) * inView.height();
        QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
        if (auto *texts = dynamic_cast<TextRowDelegate *>(delegate)) {
            noteShownText(row, texts->paintExposed(&painter, option, index, exposed), wholeRow);
        } else {
            delegate->paint(&painter, option, index);
            forgetShownTexts(row, row);
        }
    };
    int next = 0; // spans can overlap; no row is painted twice
    for (const auto &[first, last] : spans) {
        for (int row = std::max(first, next); row <= last; ++row)
            paintRow(row);
        next = std::max(next, last + 1);
    }
}

LineListView::ShownText *LineListView::shownText(int row)
{
    const auto found = std::find_if(m_shownTexts.begin(), m_shownTexts.end(),
                                    [row](const ShownText &shown) { return shown.row == row; });
    return found == m_shownTexts.end() ? nullptr : &*found;
}

void LineListView::noteShownText(int row, const TextRowDelegate::Shown &shown, bool wholeRow)
{
    ShownText *known = shownText(row);
    if (wholeRow) {
        if (known)
            *known = {row, shown.text, shown.placed};
        else
            m_shownTexts.push_back({row, shown.text, shown.placed});
        return;
    }
    // A part of a row drawn as it was known leaves it known; drawn anew,
    // what the rest of the row shows is not.
    if (known && (known->placed != shown.placed || known->text != shown.text))
        forgetShownTexts(row, row);
}

void LineListView::forgetShownTexts(int first, int last)
{
    std::erase_if(m_shownTexts, [first, last](const ShownText &shown) {
        return shown.row >= first && shown.row <= last;
    });
}

void LineListView::updateRowTexts(int first, int last, Redraw redraw)
{
    const int top = std::max({first, 0, rowAtY(0)});
    const int bottom = std::min({last, rowCount() - 1, rowAtY(viewport()->height() - 1)});
    if (top > bottom)
        return;
    const RowLook look = rowLook();
    QStyleOptionViewItem option = look.option;
    // One update for all the rows: each costs as much as the little a row's
    // digits take to draw.
    QRegion changed;
    for (int row = top; row <= bottom; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        setRowOption(look, row, option);
        auto *texts = dynamic_cast<TextRowDelegate *>(itemDelegateForIndex(index));
        ShownText *known = shownText(row);
        if (!texts || !known) {
            changed += visualRect(index);
            continue;
        }
        const TextRowDelegate::Shown now = texts->shownOf(option, index);
        if (!known->placed || !now.placed) {
            // A row the style draws is drawn again whole, if it changed.
            if (known->placed != now.placed || known->text != now.text) {
                forgetShownTexts(row, row);
                changed += visualRect(index);
            }
            continue;
        }
        // The characters that differ are drawn again; the rest already show
        // the new text.
        changed += texts->changedArea(option, known->text, now.text);
        known->text = now.text;
    }
    if (changed.isEmpty())
        return;
    if (redraw == Redraw::Now)
        viewport()->repaint(changed);
    else
        viewport()->update(changed);
}

std::optional<QString> LineListView::placedText(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    auto *texts = dynamic_cast<TextRowDelegate *>(itemDelegateForIndex(index));
    if (!texts)
        return std::nullopt;
    const RowLook look = rowLook();
    QStyleOptionViewItem option = look.option;
    setRowOption(look, row, option);
    const TextRowDelegate::Shown shown = texts->shownOf(option, index);
    if (!shown.placed)
        return std::nullopt;
    return shown.text;
}
