#include "ui/controls/DropDownList.h"

#include <QWheelEvent>

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    // The stock box takes the focus from the wheel (Qt::WheelFocus).
    setFocusPolicy(Qt::StrongFocus);
}

void DropDownList::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
