/*
 * Paints the icon afresh for each size on a grid of 16 by 16 units, rather than scaling one
 * picture.
 */
#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

// A punched card with an equals sign: the deck the editor keeps.
QPixmap programIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 32 a unit is 2 pixels, so the corner at (1, 3) lands on pixel (2, 6).
    const qreal unit = size / 16.0;
    QPolygonF card;
    card << QPointF(1 * unit, 3 * unit) << QPointF(3 * unit, 1 * unit)
         << QPointF(15 * unit, 1 * unit) << QPointF(15 * unit, 15 * unit)
         << QPointF(1 * unit, 15 * unit);
    // At 16 pixels the pen would be 0.6 wide; the floor keeps it at 1.
    painter.setPen(QPen(QColor(0x5a, 0x4a, 0x20), std::max(1.0, unit * 0.6)));
    painter.setBrush(QColor(0xf2, 0xe3, 0xb3));
    painter.drawPolygon(card);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x99));
    painter.drawRect(QRectF(4 * unit, 6 * unit, 8 * unit, 1.6 * unit));
    painter.drawRect(QRectF(4 * unit, 9.4 * unit, 8 * unit, 1.6 * unit));
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 256})
        icon.addPixmap(programIconPixmap(size));
    return icon;
}
