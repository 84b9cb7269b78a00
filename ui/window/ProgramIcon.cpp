#include "ui/window/ProgramIcon.h"

#include "ui/desktop/DeferredIconEngine.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 256};

QIcon drawnIcon()
{
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addPixmap(programIconPixmap(size));
    return icon;
}

// Draws the icon's pixmaps only when one is first asked for. Setting the
// window's icon asks for none: a window system that shows no icon (or shows
// it later) never has them drawn at start-up, where the 256-pixel one alone
// touched more memory than the rest of the window's icon work.
class ProgramIconEngine : public DeferredIconEngine
{
public:
    ProgramIconEngine() : DeferredIconEngine(drawnIcon) {}

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // The sizes drawn, without drawing them: the normal pixmaps only, as
        // an icon made of added pixmaps answers.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const int size : kIconSizes)
                sizes.append(QSize(size, size));
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DIZaRuviProgramIcon"); }
    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
};

} // namespace

// A punched card with an equals sign: the deck the editor keeps.
QPixmap programIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    QPolygonF card;
    card << QPointF(1 * unit, 3 * unit) << QPointF(3 * unit, 1 * unit)
         << QPointF(15 * unit, 1 * unit) << QPointF(15 * unit, 15 * unit)
         << QPointF(1 * unit, 15 * unit);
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
    return QIcon(new ProgramIconEngine);
}
