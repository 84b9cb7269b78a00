#include "ui/controls/TextRowDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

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

} // namespace

void TextRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // A row without text to draw is no proof of how the text of the rows of
    // its kind is drawn; it is quickly drawn by the style.
    const bool hasText = !index.data(Qt::DisplayRole).toString().trimmed().isEmpty();
    if (hasText && drawsAsTheStyle(option, index))
        paintShort(painter, option, index);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

bool TextRowDelegate::drawsAsTheStyle(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const Kind kind{style, option.font.key(), option.palette.cacheKey(),
                    static_cast<int>(option.state)};
    const auto known = m_drawsAsTheStyle.find(kind);
    if (known != m_drawsAsTheStyle.end())
        return known->second;

    const QSize size = option.rect.size().expandedTo(QSize(1, 1));
    QStyleOptionViewItem atOrigin = option;
    atOrigin.rect = QRect(QPoint(0, 0), size);
    const auto drawn = [&](bool shortWay) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (shortWay)
            paintShort(&painter, atOrigin, index);
        else
            QStyledItemDelegate::paint(&painter, atOrigin, index);
        return image;
    };
    const bool same = drawn(true) == drawn(false);
    // A few kinds in all while a style stays; a change of style or colours
    // starts afresh.
    if (m_drawsAsTheStyle.size() >= kKindsKept)
        m_drawsAsTheStyle.clear();
    m_drawsAsTheStyle.emplace(kind, same);
    return same;
}

void TextRowDelegate::paintShort(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const QPalette::ColorGroup group = colorGroup(option.state);
    const bool selected = option.state & QStyle::State_Selected;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    // The metrics the view hands over are its widget's, without the font
    // strategy the view may have set for its rows.
    const QFontMetrics metrics(option.font);
    const QString text = metrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                            option.textElideMode, textRect.width());
    painter->save();
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int baseline =
        textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
    painter->drawText(QPoint(textRect.left(), baseline), text);
    painter->restore();

    if (option.state & QStyle::State_HasFocus)
        drawFocus(style, painter, option, group);
}
