#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace uitest {

// What a widget was asked to paint, and how many times, once installed as
// its event filter.
class PaintLog : public QObject
{
public:
    QRegion painted;
    int paints = 0;

    void forget()
    {
        painted = QRegion();
        paints = 0;
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return false;
    }
};

// What the window system shows of a top-level widget once the paints it
// has waiting are done: what earlier paints left, where nothing drew again.
inline QImage shownOnScreen(QWidget &widget)
{
    QCoreApplication::processEvents();
    return widget.screen()
        ->grabWindow(widget.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace uitest
